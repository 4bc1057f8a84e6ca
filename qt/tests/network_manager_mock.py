#!/usr/bin/python3
"""A private D-Bus bus with a NetworkManager on it that knows the networks it is given.

Usage: network_manager_mock.py NETWORKS

NETWORKS is JSON: null for a bus without NetworkManager, or a list of devices, each
  {"interface": "wlan0", "wifi": true, "address": "10.3.2.1", "name": "HomeNet"}
("wifi", "address" and "name" may be left out; a device without a name is unmanaged), or
  {"vpn": "work-vpn", "over": "wlan0", "address": "10.8.0.6"}
for a VPN made by a plugin: an active connection of its own over the device "over", whose
tunnel has "address". A name may also be given as {"hex": "436166e9"}, bytes that need not
be UTF-8.

Prints the bus's address once NetworkManager is ready, and ends both when its standard
input closes. Exits with status 77, saying why, where dbus-daemon or python3-dbusmock is
missing. NetworkManager is python-dbusmock's template, with what real NetworkManager
adds: each device's and VPN's IPv4 configuration, and a VPN's devices.
"""

import json
import shutil
import subprocess
import sys
import time
import uuid

CANNOT_RUN_HERE = 77

try:
    import dbus
    import dbusmock  # noqa: F401 (run as a program below)
except ImportError as missing:
    print(f'{missing}: python3-dbusmock is not installed', file=sys.stderr)
    sys.exit(CANNOT_RUN_HERE)

NM = 'org.freedesktop.NetworkManager'
DEVICE = NM + '.Device'
ACTIVE = NM + '.Connection.Active'
MOCK = 'org.freedesktop.DBus.Mock'
ACTIVATED, UNMANAGED = 100, 10


def wait_for(condition):
    deadline = time.monotonic() + 20
    while not condition():
        if time.monotonic() > deadline:
            sys.exit('NetworkManager mock did not start')
        time.sleep(0.01)


def name_of(given):
    if isinstance(given, dict):
        return bytes.fromhex(given['hex']).decode('utf-8', 'surrogateescape')
    return given


def main():
    networks = json.loads(sys.argv[1])
    if not shutil.which('dbus-daemon'):
        print('dbus-daemon is not installed', file=sys.stderr)
        sys.exit(CANNOT_RUN_HERE)
    daemon = subprocess.Popen(['dbus-daemon', '--session', '--nofork', '--print-address=1'],
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    address = daemon.stdout.readline().strip()
    children = [daemon]
    if networks is not None:
        children.append(subprocess.Popen(
            [sys.executable, '-m', 'dbusmock', '--system', '--template', 'networkmanager'],
            env={'DBUS_SYSTEM_BUS_ADDRESS': address}, stdout=subprocess.DEVNULL))
        bus = dbus.bus.BusConnection(address)
        wait_for(lambda: bus.name_has_owner(NM))
        add_networks(bus, networks)
    print(address, flush=True)
    sys.stdin.read()
    for child in children:
        child.terminate()
        child.wait()


def add_networks(bus, networks):
    mock = dbus.Interface(bus.get_object(NM, '/org/freedesktop'), MOCK)
    settings = dbus.Interface(bus.get_object(NM, '/org/freedesktop/NetworkManager/Settings'),
                              NM + '.Settings')
    devices = {}
    configs = []

    def ip4_config(address):
        path = f'/org/freedesktop/NetworkManager/IP4Config/{len(configs) + 1}'
        configs.append(path)
        mock.AddObject(path, NM + '.IP4Config', {'AddressData': dbus.Array(
            [{'address': address, 'prefix': dbus.UInt32(24)}], signature='a{sv}')}, [])
        return dbus.ObjectPath(path)

    def activate(devices_of, name, kind):
        try:
            connection = settings.AddConnection({'connection': {
                'id': name, 'uuid': str(uuid.uuid4()), 'type': kind}})
        except (UnicodeError, TypeError) as refused:
            print(f'could not name a connection {name!r}: {refused}', file=sys.stderr)
            return None
        return mock.AddActiveConnection(devices_of, connection, '/',
                                        f'{len(devices) + 1}{kind.replace("-", "")}', 2)

    for network in networks:
        if 'vpn' in network:
            vpn = activate([], name_of(network['vpn']), 'vpn')
            if vpn:
                mock.SetProperty(vpn, ACTIVE, 'Devices',
                                 dbus.Array([devices[network['over']]], signature='o'))
                bus.get_object(NM, vpn).AddProperty(
                    ACTIVE, 'Ip4Config', ip4_config(network['address']), dbus_interface=MOCK)
            continue
        interface = network['interface']
        named = 'name' in network
        state = ACTIVATED if named else UNMANAGED
        if network.get('wifi'):
            path = mock.AddWiFiDevice(interface, interface, state)
        else:
            path = mock.AddEthernetDevice(interface, interface, state)
        devices[interface] = path
        if 'address' in network:
            bus.get_object(NM, path).AddProperty(
                DEVICE, 'Ip4Config', ip4_config(network['address']), dbus_interface=MOCK)
        if named:
            kind = '802-11-wireless' if network.get('wifi') else '802-3-ethernet'
            activate([path], name_of(network['name']), kind)


if __name__ == '__main__':
    main()
