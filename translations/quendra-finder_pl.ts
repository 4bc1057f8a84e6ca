<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl_PL">
<context>
    <name>HelpMenu</name>
    <message>
        <source>&amp;Help</source>
        <translation>Pomo&amp;c</translation>
    </message>
    <message>
        <source>&amp;Instructions</source>
        <translation>&amp;Instrukcja</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>&amp;O programie</translation>
    </message>
    <message>
        <source>How to use</source>
        <translation>Instrukcja obsługi</translation>
    </message>
    <message>
        <source>This application is designed to find %1 devices connected to your LAN.

IMPORTANT: The computer running this app must be in the same network segment (subnet) as the Quendras. If they are on different VLANs or subnets, the scanner will not be able to reach them.</source>
        <translation>Ten program służy do wyszukiwania urządzeń %1 podłączonych do sieci lokalnej.

WAŻNE: komputer, na którym działa ten program, musi się znajdować w tym samym segmencie sieci (podsieci) co urządzenia Quendra. Jeśli są one w innych sieciach VLAN lub podsieciach, skaner nie będzie mógł do nich dotrzeć.</translation>
    </message>
    <message>
        <source>About</source>
        <translation>O programie Quendra Finder</translation>
    </message>
    <message>
        <source>Quendra Finder
Version: %1

Finds devices from %2</source>
        <translation>Quendra Finder
Wersja: %1

Wyszukuje urządzenia %2</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Enter Subnet (e.g., 192.168.1):</source>
        <translation>Podaj podsieć (np. 192.168.1):</translation>
    </message>
    <message>
        <source>Networks of this computer</source>
        <translation>Sieci tego komputera</translation>
    </message>
    <message>
        <source>Choose one of this computer&apos;s networks (Down in the entry)</source>
        <translation>Wybierz jedną z sieci tego komputera (strzałka w dół w polu)</translation>
    </message>
    <message>
        <source>Scan Subnet</source>
        <translation>Skanuj podsieć</translation>
    </message>
    <message>
        <source>Scanning...</source>
        <translation>Skanowanie…</translation>
    </message>
</context>
<context>
    <name>NetworkLine</name>
    <message>
        <source>Ethernet</source>
        <extracomment>A kind of network connection: a wired one.</extracomment>
        <translation>Przewodowa</translation>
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
        <translation>Mostek</translation>
    </message>
    <message>
        <source>Virtual</source>
        <extracomment>A kind of network connection: a virtual network interface.</extracomment>
        <translation>Wirtualna</translation>
    </message>
    <message>
        <source>Other</source>
        <extracomment>A kind of network connection: any other.</extracomment>
        <translation>Inna</translation>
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
        <translation>Nie znaleziono żadnej sieci</translation>
    </message>
</context>
<context>
    <name>ResultLine</name>
    <message>
        <source>Hardware address %1</source>
        <extracomment>What a screen reader says of a found device&apos;s hardware (MAC) address, as in &quot;Hardware address 3C:71:BF:12:34:56&quot;.</extracomment>
        <translation>Adres sprzętowy %1</translation>
    </message>
    <message>
        <source>Name %1</source>
        <extracomment>A found device&apos;s name on its network, as in &quot;Name kitchen-sensor.local&quot;.</extracomment>
        <translation>Nazwa %1</translation>
    </message>
    <message>
        <source>Scan complete.</source>
        <extracomment>The last line of a scan, once every address has been tried.</extracomment>
        <translation>Skanowanie zakończone.</translation>
    </message>
</context>
<context>
    <name>ResultsList</name>
    <message>
        <source>Copy &amp;Address</source>
        <translation>Kopiuj &amp;adres</translation>
    </message>
    <message>
        <source>Copy &amp;Link</source>
        <translation>Kopiuj &amp;link</translation>
    </message>
    <message>
        <source>Copy &amp;Hardware Address</source>
        <translation>Kopiuj adres &amp;sprzętowy</translation>
    </message>
    <message>
        <source>Copy &amp;Name</source>
        <translation>Kopiuj &amp;nazwę</translation>
    </message>
    <message>
        <source>Scan results</source>
        <translation>Wyniki wyszukiwania</translation>
    </message>
</context>
<context>
    <name>SubnetEntry</name>
    <message>
        <source>Invalid format. Use 3 octets (e.g., 192.168.1)</source>
        <translation>Nieprawidłowy format. Podaj 3 oktety (np. 192.168.1)</translation>
    </message>
    <message>
        <source>Scan Subnet</source>
        <translation>Skanuj podsieć</translation>
    </message>
</context>
<context>
    <name>Announcements</name>
    <message numerus="yes">
        <source>%n devices found</source>
        <extracomment>Told to screen readers for many devices found at once, which the list shows.</extracomment>
        <translation>
            <numerusform>Znaleziono %n urządzenie</numerusform>
            <numerusform>Znaleziono %n urządzenia</numerusform>
            <numerusform>Znaleziono %n urządzeń</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n devices found: %1</source>
        <extracomment>Told to screen readers for a few devices found at once: &quot;3 devices found: [+] 192.168.1.23 - Quendra Basic, [+] 192.168.1.24 - Trevix Sensor, ...&quot;</extracomment>
        <translation>
            <numerusform>Znaleziono %n urządzenie: %1</numerusform>
            <numerusform>Znaleziono %n urządzenia: %1</numerusform>
            <numerusform>Znaleziono %n urządzeń: %1</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>qt::MainWindow</name>
    <message>
        <source>Networks of this computer</source>
        <translation>Sieci tego komputera</translation>
    </message>
    <message>
        <source>Choose one of this computer&apos;s networks (Down in the entry)</source>
        <translation>Wybierz jedną z sieci tego komputera (strzałka w dół w polu)</translation>
    </message>
    <message>
        <source>Scan Subnet</source>
        <extracomment>The button that starts a sweep of the 254 addresses of the network in the entry.</extracomment>
        <translation>Skanuj podsieć</translation>
    </message>
    <message>
        <source>Enter Subnet (e.g., 192.168.1):</source>
        <extracomment>The label of the entry for the first three numbers of a network address.</extracomment>
        <translation>Podaj podsieć (np. 192.168.1):</translation>
    </message>
    <message>
        <source>Scanning...</source>
        <translation>Skanowanie…</translation>
    </message>
    <message>
        <source>Scan results</source>
        <extracomment>What a screen reader calls the list of results.</extracomment>
        <translation>Wyniki wyszukiwania</translation>
    </message>
</context>
<context>
    <name>qt::SubnetEntry</name>
    <message>
        <source>Invalid format. Use 3 octets (e.g., 192.168.1)</source>
        <translation>Nieprawidłowy format. Podaj 3 oktety (np. 192.168.1)</translation>
    </message>
</context>
</TS>
