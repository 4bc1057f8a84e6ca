<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT">
<context>
    <name>HelpMenu</name>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Aiuto</translation>
    </message>
    <message>
        <source>&amp;Instructions</source>
        <translation>&amp;Istruzioni</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>I&amp;nformazioni</translation>
    </message>
    <message>
        <source>How to use</source>
        <translation>Come si usa</translation>
    </message>
    <message>
        <source>This application is designed to find %1 devices connected to your LAN.

IMPORTANT: The computer running this app must be in the same network segment (subnet) as the Quendras. If they are on different VLANs or subnets, the scanner will not be able to reach them.</source>
        <translation>Questa applicazione serve a trovare i dispositivi di %1 collegati alla rete locale.

IMPORTANTE: il computer su cui è in esecuzione questa applicazione deve trovarsi nello stesso segmento di rete (sottorete) dei dispositivi Quendra. Se si trovano in VLAN o sottoreti diverse, la scansione non potrà raggiungerli.</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Informazioni su Quendra Finder</translation>
    </message>
    <message>
        <source>Quendra Finder
Version: %1

Finds devices from %2</source>
        <translation>Quendra Finder
Versione: %1

Trova i dispositivi di %2</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Enter Subnet (e.g., 192.168.1):</source>
        <translation>Inserisci la sottorete (es. 192.168.1):</translation>
    </message>
    <message>
        <source>Networks of this computer</source>
        <translation>Reti di questo computer</translation>
    </message>
    <message>
        <source>Choose one of this computer&apos;s networks (Down in the entry)</source>
        <translation>Scegli una delle reti di questo computer (freccia giù nel campo)</translation>
    </message>
    <message>
        <source>Scan Subnet</source>
        <translation>Scansiona sottorete</translation>
    </message>
    <message>
        <source>Scanning...</source>
        <translation>Scansione in corso…</translation>
    </message>
</context>
<context>
    <name>NetworkLine</name>
    <message>
        <source>Ethernet</source>
        <extracomment>A kind of network connection: a wired one.</extracomment>
        <translation>Cablata</translation>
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
        <translation>Bridge</translation>
    </message>
    <message>
        <source>Virtual</source>
        <extracomment>A kind of network connection: a virtual network interface.</extracomment>
        <translation>Virtuale</translation>
    </message>
    <message>
        <source>Other</source>
        <extracomment>A kind of network connection: any other.</extracomment>
        <translation>Altro</translation>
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
        <translation>Nessuna rete trovata</translation>
    </message>
</context>
<context>
    <name>ResultLine</name>
    <message>
        <source>Hardware address %1</source>
        <extracomment>What a screen reader says of a found device&apos;s hardware (MAC) address, as in &quot;Hardware address 3C:71:BF:12:34:56&quot;.</extracomment>
        <translation>Indirizzo hardware %1</translation>
    </message>
    <message>
        <source>Name %1</source>
        <extracomment>A found device&apos;s name on its network, as in &quot;Name kitchen-sensor.local&quot;.</extracomment>
        <translation>Nome %1</translation>
    </message>
    <message>
        <source>Scan complete.</source>
        <extracomment>The last line of a scan, once every address has been tried.</extracomment>
        <translation>Scansione completata.</translation>
    </message>
</context>
<context>
    <name>ResultsList</name>
    <message>
        <source>Copy &amp;Address</source>
        <translation>Copia &amp;indirizzo</translation>
    </message>
    <message>
        <source>Copy &amp;Link</source>
        <translation>Copia co&amp;llegamento</translation>
    </message>
    <message>
        <source>Copy &amp;Hardware Address</source>
        <translation>Copia indirizzo &amp;hardware</translation>
    </message>
    <message>
        <source>Copy &amp;Name</source>
        <translation>Copia &amp;nome</translation>
    </message>
    <message>
        <source>Scan results</source>
        <translation>Risultati della ricerca</translation>
    </message>
</context>
<context>
    <name>SubnetEntry</name>
    <message>
        <source>Invalid format. Use 3 octets (e.g., 192.168.1)</source>
        <translation>Formato non valido. Usa 3 ottetti (es. 192.168.1)</translation>
    </message>
    <message>
        <source>Scan Subnet</source>
        <translation>Scansiona sottorete</translation>
    </message>
</context>
<context>
    <name>Announcements</name>
    <message numerus="yes">
        <source>%n devices found</source>
        <extracomment>Told to screen readers for many devices found at once, which the list shows.</extracomment>
        <translation>
            <numerusform>%n dispositivo trovato</numerusform>
            <numerusform>%n dispositivi trovati</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n devices found: %1</source>
        <extracomment>Told to screen readers for a few devices found at once: &quot;3 devices found: [+] 192.168.1.23 - Quendra Basic, [+] 192.168.1.24 - Trevix Sensor, ...&quot;</extracomment>
        <translation>
            <numerusform>%n dispositivo trovato: %1</numerusform>
            <numerusform>%n dispositivi trovati: %1</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>qt::MainWindow</name>
    <message>
        <source>Networks of this computer</source>
        <translation>Reti di questo computer</translation>
    </message>
    <message>
        <source>Choose one of this computer&apos;s networks (Down in the entry)</source>
        <translation>Scegli una delle reti di questo computer (freccia giù nel campo)</translation>
    </message>
    <message>
        <source>Scan Subnet</source>
        <extracomment>The button that starts a sweep of the 254 addresses of the network in the entry.</extracomment>
        <translation>Scansiona sottorete</translation>
    </message>
    <message>
        <source>Enter Subnet (e.g., 192.168.1):</source>
        <extracomment>The label of the entry for the first three numbers of a network address.</extracomment>
        <translation>Inserisci la sottorete (es. 192.168.1):</translation>
    </message>
    <message>
        <source>Scanning...</source>
        <translation>Scansione in corso…</translation>
    </message>
    <message>
        <source>Scan results</source>
        <extracomment>What a screen reader calls the list of results.</extracomment>
        <translation>Risultati della ricerca</translation>
    </message>
</context>
<context>
    <name>qt::SubnetEntry</name>
    <message>
        <source>Invalid format. Use 3 octets (e.g., 192.168.1)</source>
        <translation>Formato non valido. Usa 3 ottetti (es. 192.168.1)</translation>
    </message>
</context>
</TS>
