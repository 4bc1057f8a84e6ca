<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>HelpMenu</name>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Aide</translation>
    </message>
    <message>
        <source>&amp;Instructions</source>
        <translation>&amp;Mode d’emploi</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>À &amp;propos</translation>
    </message>
    <message>
        <source>How to use</source>
        <translation>Mode d’emploi</translation>
    </message>
    <message>
        <source>This application is designed to find %1 devices connected to your LAN.

IMPORTANT: The computer running this app must be in the same network segment (subnet) as the Quendras. If they are on different VLANs or subnets, the scanner will not be able to reach them.</source>
        <translation>Cette application recherche les appareils %1 connectés à votre réseau local.

IMPORTANT&#xa0;: l’ordinateur qui exécute cette application doit se trouver dans le même segment de réseau (sous-réseau) que les appareils Quendra. S’ils sont sur des VLAN ou des sous-réseaux différents, l’analyse ne pourra pas les atteindre.</translation>
    </message>
    <message>
        <source>About</source>
        <translation>À propos de Quendra Finder</translation>
    </message>
    <message>
        <source>Quendra Finder
Version: %1

Finds devices from %2</source>
        <translation>Quendra Finder
Version&#xa0;: %1

Trouve les appareils de %2</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Enter Subnet (e.g., 192.168.1):</source>
        <translation>Saisissez le sous-réseau (p. ex. 192.168.1)&#xa0;:</translation>
    </message>
    <message>
        <source>Networks of this computer</source>
        <translation>Réseaux de cet ordinateur</translation>
    </message>
    <message>
        <source>Choose one of this computer&apos;s networks (Down in the entry)</source>
        <translation>Choisir l’un des réseaux de cet ordinateur (flèche vers le bas dans le champ)</translation>
    </message>
    <message>
        <source>Scan Subnet</source>
        <translation>Analyser le sous-réseau</translation>
    </message>
    <message>
        <source>Scanning...</source>
        <translation>Analyse en cours…</translation>
    </message>
</context>
<context>
    <name>NetworkLine</name>
    <message>
        <source>Ethernet</source>
        <extracomment>A kind of network connection: a wired one.</extracomment>
        <translation>Filaire</translation>
    </message>
    <message>
        <source>Wi-Fi</source>
        <extracomment>A kind of network connection: a wireless one.</extracomment>
        <translation>Wi-Fi</translation>
    </message>
    <message>
        <source>VPN</source>
        <extracomment>A kind of network connection: a virtual private network.</extracomment>
        <translation>VPN</translation>
    </message>
    <message>
        <source>Bridge</source>
        <extracomment>A kind of network connection: a network bridge (virtual machines, containers).</extracomment>
        <translation>Pont</translation>
    </message>
    <message>
        <source>Virtual</source>
        <extracomment>A kind of network connection: a virtual network interface.</extracomment>
        <translation>Virtuel</translation>
    </message>
    <message>
        <source>Other</source>
        <extracomment>A kind of network connection: any other.</extracomment>
        <translation>Autre</translation>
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
        <translation>Aucun réseau trouvé</translation>
    </message>
</context>
<context>
    <name>ResultLine</name>
    <message>
        <source>Hardware address %1</source>
        <extracomment>What a screen reader says of a found device&apos;s hardware (MAC) address, as in &quot;Hardware address 3C:71:BF:12:34:56&quot;.</extracomment>
        <translation>Adresse matérielle %1</translation>
    </message>
    <message>
        <source>Name %1</source>
        <extracomment>A found device&apos;s name on its network, as in &quot;Name kitchen-sensor.local&quot;.</extracomment>
        <translation>Nom %1</translation>
    </message>
    <message>
        <source>Scan complete.</source>
        <extracomment>The last line of a scan, once every address has been tried.</extracomment>
        <translation>Analyse terminée.</translation>
    </message>
</context>
<context>
    <name>ResultsList</name>
    <message>
        <source>Copy &amp;Address</source>
        <translation>Copier l’&amp;adresse</translation>
    </message>
    <message>
        <source>Copy &amp;Link</source>
        <translation>Copier le &amp;lien</translation>
    </message>
    <message>
        <source>Copy &amp;Hardware Address</source>
        <translation>Copier l’adresse &amp;matérielle</translation>
    </message>
    <message>
        <source>Copy &amp;Name</source>
        <translation>Copier le &amp;nom</translation>
    </message>
    <message>
        <source>Scan results</source>
        <translation>Résultats de la recherche</translation>
    </message>
</context>
<context>
    <name>SubnetEntry</name>
    <message>
        <source>Invalid format. Use 3 octets (e.g., 192.168.1)</source>
        <translation>Format non valide. Utilisez 3 octets (p. ex. 192.168.1)</translation>
    </message>
    <message>
        <source>Scan Subnet</source>
        <translation>Analyser le sous-réseau</translation>
    </message>
</context>
<context>
    <name>Announcements</name>
    <message numerus="yes">
        <source>%n devices found</source>
        <extracomment>Told to screen readers for many devices found at once, which the list shows.</extracomment>
        <translation>
            <numerusform>%n appareil trouvé</numerusform>
            <numerusform>%n appareils trouvés</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n devices found: %1</source>
        <extracomment>Told to screen readers for a few devices found at once: &quot;3 devices found: [+] 192.168.1.23 - Quendra Basic, [+] 192.168.1.24 - Trevix Sensor, ...&quot;</extracomment>
        <translation>
            <numerusform>%n appareil trouvé&#xa0;: %1</numerusform>
            <numerusform>%n appareils trouvés&#xa0;: %1</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>qt::MainWindow</name>
    <message>
        <source>Networks of this computer</source>
        <translation>Réseaux de cet ordinateur</translation>
    </message>
    <message>
        <source>Choose one of this computer&apos;s networks (Down in the entry)</source>
        <translation>Choisir l’un des réseaux de cet ordinateur (flèche vers le bas dans le champ)</translation>
    </message>
    <message>
        <source>Scan Subnet</source>
        <extracomment>The button that starts a sweep of the 254 addresses of the network in the entry.</extracomment>
        <translation>Analyser le sous-réseau</translation>
    </message>
    <message>
        <source>Enter Subnet (e.g., 192.168.1):</source>
        <extracomment>The label of the entry for the first three numbers of a network address.</extracomment>
        <translation>Saisissez le sous-réseau (p. ex. 192.168.1)&#xa0;:</translation>
    </message>
    <message>
        <source>Scanning...</source>
        <translation>Analyse en cours…</translation>
    </message>
    <message>
        <source>Scan results</source>
        <extracomment>What a screen reader calls the list of results.</extracomment>
        <translation>Résultats de la recherche</translation>
    </message>
</context>
<context>
    <name>qt::SubnetEntry</name>
    <message>
        <source>Invalid format. Use 3 octets (e.g., 192.168.1)</source>
        <translation>Format non valide. Utilisez 3 octets (p. ex. 192.168.1)</translation>
    </message>
</context>
</TS>
