<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>HelpMenu</name>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;Instructions</source>
        <translation>&amp;Anleitung</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>Ü&amp;ber</translation>
    </message>
    <message>
        <source>How to use</source>
        <translation>Bedienung</translation>
    </message>
    <message>
        <source>This application is designed to find %1 devices connected to your LAN.

IMPORTANT: The computer running this app must be in the same network segment (subnet) as the Quendras. If they are on different VLANs or subnets, the scanner will not be able to reach them.</source>
        <translation>Diese Anwendung findet Geräte von %1, die mit Ihrem lokalen Netzwerk verbunden sind.

WICHTIG: Der Rechner, auf dem diese Anwendung läuft, muss sich im selben Netzwerksegment (Subnetz) befinden wie die Quendra-Geräte. Befinden sie sich in anderen VLANs oder Subnetzen, kann die Suche sie nicht erreichen.</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über Quendra Finder</translation>
    </message>
    <message>
        <source>Quendra Finder
Version: %1

Finds devices from %2</source>
        <translation>Quendra Finder
Version: %1

Findet Geräte von %2</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Enter Subnet (e.g., 192.168.1):</source>
        <translation>Subnetz eingeben (z.&#xa0;B. 192.168.1):</translation>
    </message>
    <message>
        <source>Networks of this computer</source>
        <translation>Netzwerke dieses Rechners</translation>
    </message>
    <message>
        <source>Choose one of this computer&apos;s networks (Down in the entry)</source>
        <translation>Eines der Netzwerke dieses Rechners wählen (Pfeil nach unten im Eingabefeld)</translation>
    </message>
    <message>
        <source>Scan Subnet</source>
        <translation>Subnetz durchsuchen</translation>
    </message>
    <message>
        <source>Scanning...</source>
        <translation>Suche läuft …</translation>
    </message>
</context>
<context>
    <name>NetworkLine</name>
    <message>
        <source>Ethernet</source>
        <extracomment>A kind of network connection: a wired one.</extracomment>
        <translation>Kabelgebunden</translation>
    </message>
    <message>
        <source>Wi-Fi</source>
        <extracomment>A kind of network connection: a wireless one.</extracomment>
        <translation>WLAN</translation>
    </message>
    <message>
        <source>VPN</source>
        <extracomment>A kind of network connection: a virtual private network.</extracomment>
        <translation>VPN</translation>
    </message>
    <message>
        <source>Bridge</source>
        <extracomment>A kind of network connection: a network bridge (virtual machines, containers).</extracomment>
        <translation>Netzwerkbrücke</translation>
    </message>
    <message>
        <source>Virtual</source>
        <extracomment>A kind of network connection: a virtual network interface.</extracomment>
        <translation>Virtuell</translation>
    </message>
    <message>
        <source>Other</source>
        <extracomment>A kind of network connection: any other.</extracomment>
        <translation>Sonstiges</translation>
    </message>
    <message>
        <source>%1   %2 (%3)</source>
        <extracomment>One network in the list: its prefix, its kind and its interface, as in &quot;192.168.1 Wi-Fi (wlp2s0)&quot;.</extracomment>
        <translation>%1   %2 (%3)</translation>
    </message>
    <message>
        <source>%1   %2 · %3 (%4)</source>
        <extracomment>One network in the list: its prefix, the name the desktop shows for it (chosen by the user, or a Wi-Fi network&apos;s own name), its kind and its interface, as in &quot;192.168.1 HomeNet · Wi-Fi (wlp2s0)&quot;.</extracomment>
        <translation>%1   %2 · %3 (%4)</translation>
    </message>
</context>
<context>
    <name>NetworkMenu</name>
    <message>
        <source>No network found</source>
        <translation>Kein Netzwerk gefunden</translation>
    </message>
</context>
<context>
    <name>ResultLine</name>
    <message>
        <source>Hardware address %1</source>
        <extracomment>What a screen reader says of a found device&apos;s hardware (MAC) address, as in &quot;Hardware address 3C:71:BF:12:34:56&quot;.</extracomment>
        <translation>Hardwareadresse %1</translation>
    </message>
    <message>
        <source>Name %1</source>
        <extracomment>A found device&apos;s name on its network, as in &quot;Name kitchen-sensor.local&quot;.</extracomment>
        <translation>Name %1</translation>
    </message>
    <message>
        <source>Scan complete.</source>
        <extracomment>The last line of a scan, once every address has been tried.</extracomment>
        <translation>Suche abgeschlossen.</translation>
    </message>
</context>
<context>
    <name>ResultsList</name>
    <message>
        <source>Copy &amp;Address</source>
        <translation>&amp;Adresse kopieren</translation>
    </message>
    <message>
        <source>Copy &amp;Link</source>
        <translation>&amp;Link kopieren</translation>
    </message>
    <message>
        <source>Copy &amp;Hardware Address</source>
        <translation>&amp;Hardwareadresse kopieren</translation>
    </message>
    <message>
        <source>Copy &amp;Name</source>
        <translation>&amp;Namen kopieren</translation>
    </message>
    <message>
        <source>Scan results</source>
        <translation>Suchergebnisse</translation>
    </message>
</context>
<context>
    <name>SubnetEntry</name>
    <message>
        <source>Invalid format. Use 3 octets (e.g., 192.168.1)</source>
        <translation>Ungültiges Format. Geben Sie 3 Oktette an (z.&#xa0;B. 192.168.1)</translation>
    </message>
    <message>
        <source>Scan Subnet</source>
        <translation>Subnetz durchsuchen</translation>
    </message>
</context>
<context>
    <name>Announcements</name>
    <message numerus="yes">
        <source>%n devices found</source>
        <extracomment>Told to screen readers for many devices found at once, which the list shows.</extracomment>
        <translation>
            <numerusform>%n Gerät gefunden</numerusform>
            <numerusform>%n Geräte gefunden</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n devices found: %1</source>
        <extracomment>Told to screen readers for a few devices found at once: &quot;3 devices found: [+] 192.168.1.23 - Quendra Basic, [+] 192.168.1.24 - Trevix Sensor, ...&quot;</extracomment>
        <translation>
            <numerusform>%n Gerät gefunden: %1</numerusform>
            <numerusform>%n Geräte gefunden: %1</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>qt::MainWindow</name>
    <message>
        <source>Networks of this computer</source>
        <translation>Netzwerke dieses Rechners</translation>
    </message>
    <message>
        <source>Choose one of this computer&apos;s networks (Down in the entry)</source>
        <translation>Eines der Netzwerke dieses Rechners wählen (Pfeil nach unten im Eingabefeld)</translation>
    </message>
    <message>
        <source>Scan Subnet</source>
        <extracomment>The button that starts a sweep of the 254 addresses of the network in the entry.</extracomment>
        <translation>Subnetz durchsuchen</translation>
    </message>
    <message>
        <source>Enter Subnet (e.g., 192.168.1):</source>
        <extracomment>The label of the entry for the first three numbers of a network address.</extracomment>
        <translation>Subnetz eingeben (z.&#xa0;B. 192.168.1):</translation>
    </message>
    <message>
        <source>Scanning...</source>
        <translation>Suche läuft …</translation>
    </message>
    <message>
        <source>Scan results</source>
        <extracomment>What a screen reader calls the list of results.</extracomment>
        <translation>Suchergebnisse</translation>
    </message>
</context>
<context>
    <name>qt::SubnetEntry</name>
    <message>
        <source>Invalid format. Use 3 octets (e.g., 192.168.1)</source>
        <translation>Ungültiges Format. Geben Sie 3 Oktette an (z.&#xa0;B. 192.168.1)</translation>
    </message>
</context>
</TS>
