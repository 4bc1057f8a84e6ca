<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="nl_NL">
<context>
    <name>HelpMenu</name>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>&amp;Instructions</source>
        <translation>&amp;Instructies</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>&amp;Over</translation>
    </message>
    <message>
        <source>How to use</source>
        <translation>Gebruiksaanwijzing</translation>
    </message>
    <message>
        <source>This application is designed to find %1 devices connected to your LAN.

IMPORTANT: The computer running this app must be in the same network segment (subnet) as the Quendras. If they are on different VLANs or subnets, the scanner will not be able to reach them.</source>
        <translation>Deze toepassing is bedoeld om apparaten van %1 te vinden die met uw lokale netwerk verbonden zijn.

BELANGRIJK: de computer waarop deze toepassing draait, moet zich in hetzelfde netwerksegment (subnet) bevinden als de Quendra-apparaten. Als ze in andere VLAN’s of subnetten zitten, kan de scan ze niet bereiken.</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Over Quendra Finder</translation>
    </message>
    <message>
        <source>Quendra Finder
Version: %1

Finds devices from %2</source>
        <translation>Quendra Finder
Versie: %1

Vindt apparaten van %2</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Enter Subnet (e.g., 192.168.1):</source>
        <translation>Voer het subnet in (bijv. 192.168.1):</translation>
    </message>
    <message>
        <source>Networks of this computer</source>
        <translation>Netwerken van deze computer</translation>
    </message>
    <message>
        <source>Choose one of this computer&apos;s networks (Down in the entry)</source>
        <translation>Kies een van de netwerken van deze computer (pijl omlaag in het invoerveld)</translation>
    </message>
    <message>
        <source>Scan Subnet</source>
        <translation>Subnet scannen</translation>
    </message>
    <message>
        <source>Scanning...</source>
        <translation>Bezig met scannen…</translation>
    </message>
</context>
<context>
    <name>NetworkLine</name>
    <message>
        <source>Ethernet</source>
        <extracomment>A kind of network connection: a wired one.</extracomment>
        <translation>Bekabeld</translation>
    </message>
    <message>
        <source>Wi-Fi</source>
        <extracomment>A kind of network connection: a wireless one.</extracomment>
        <translation>Wifi</translation>
    </message>
    <message>
        <source>VPN</source>
        <extracomment>A kind of network connection: a virtual private network.</extracomment>
        <translation>VPN</translation>
    </message>
    <message>
        <source>Bridge</source>
        <extracomment>A kind of network connection: a network bridge (virtual machines, containers).</extracomment>
        <translation>Brug</translation>
    </message>
    <message>
        <source>Virtual</source>
        <extracomment>A kind of network connection: a virtual network interface.</extracomment>
        <translation>Virtueel</translation>
    </message>
    <message>
        <source>Other</source>
        <extracomment>A kind of network connection: any other.</extracomment>
        <translation>Overig</translation>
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
        <translation>Geen netwerk gevonden</translation>
    </message>
</context>
<context>
    <name>ResultLine</name>
    <message>
        <source>Hardware address %1</source>
        <extracomment>What a screen reader says of a found device&apos;s hardware (MAC) address, as in &quot;Hardware address 3C:71:BF:12:34:56&quot;.</extracomment>
        <translation>Hardwareadres %1</translation>
    </message>
    <message>
        <source>Name %1</source>
        <extracomment>A found device&apos;s name on its network, as in &quot;Name kitchen-sensor.local&quot;.</extracomment>
        <translation>Naam %1</translation>
    </message>
    <message>
        <source>Scan complete.</source>
        <extracomment>The last line of a scan, once every address has been tried.</extracomment>
        <translation>Scannen voltooid.</translation>
    </message>
</context>
<context>
    <name>ResultsList</name>
    <message>
        <source>Copy &amp;Address</source>
        <translation>&amp;Adres kopiëren</translation>
    </message>
    <message>
        <source>Copy &amp;Link</source>
        <translation>&amp;Link kopiëren</translation>
    </message>
    <message>
        <source>Copy &amp;Hardware Address</source>
        <translation>&amp;Hardwareadres kopiëren</translation>
    </message>
    <message>
        <source>Copy &amp;Name</source>
        <translation>&amp;Naam kopiëren</translation>
    </message>
    <message>
        <source>Scan results</source>
        <translation>Zoekresultaten</translation>
    </message>
</context>
<context>
    <name>SubnetEntry</name>
    <message>
        <source>Invalid format. Use 3 octets (e.g., 192.168.1)</source>
        <translation>Ongeldige notatie. Gebruik 3 octetten (bijv. 192.168.1)</translation>
    </message>
    <message>
        <source>Scan Subnet</source>
        <translation>Subnet scannen</translation>
    </message>
</context>
<context>
    <name>Announcements</name>
    <message numerus="yes">
        <source>%n devices found</source>
        <extracomment>Told to screen readers for many devices found at once, which the list shows.</extracomment>
        <translation>
            <numerusform>%n apparaat gevonden</numerusform>
            <numerusform>%n apparaten gevonden</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n devices found: %1</source>
        <extracomment>Told to screen readers for a few devices found at once: &quot;3 devices found: [+] 192.168.1.23 - Quendra Basic, [+] 192.168.1.24 - Trevix Sensor, ...&quot;</extracomment>
        <translation>
            <numerusform>%n apparaat gevonden: %1</numerusform>
            <numerusform>%n apparaten gevonden: %1</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>qt::MainWindow</name>
    <message>
        <source>Networks of this computer</source>
        <translation>Netwerken van deze computer</translation>
    </message>
    <message>
        <source>Choose one of this computer&apos;s networks (Down in the entry)</source>
        <translation>Kies een van de netwerken van deze computer (pijl omlaag in het invoerveld)</translation>
    </message>
    <message>
        <source>Scan Subnet</source>
        <extracomment>The button that starts a sweep of the 254 addresses of the network in the entry.</extracomment>
        <translation>Subnet scannen</translation>
    </message>
    <message>
        <source>Enter Subnet (e.g., 192.168.1):</source>
        <extracomment>The label of the entry for the first three numbers of a network address.</extracomment>
        <translation>Voer het subnet in (bijv. 192.168.1):</translation>
    </message>
    <message>
        <source>Scanning...</source>
        <translation>Bezig met scannen…</translation>
    </message>
    <message>
        <source>Scan results</source>
        <extracomment>What a screen reader calls the list of results.</extracomment>
        <translation>Zoekresultaten</translation>
    </message>
</context>
<context>
    <name>qt::SubnetEntry</name>
    <message>
        <source>Invalid format. Use 3 octets (e.g., 192.168.1)</source>
        <translation>Ongeldige notatie. Gebruik 3 octetten (bijv. 192.168.1)</translation>
    </message>
</context>
</TS>
