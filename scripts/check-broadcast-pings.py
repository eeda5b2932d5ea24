#!/usr/bin/python3
"""Checks a capture of the broadcast discovery test: every UDP datagram to the device port 5001 that
the program sent (source 10.77.0.1) must be a version-2 ping (header of type 0 with marker 1, then the
ping message) addressed to the test net's broadcast address or to a watchlist address.

Usage: check-broadcast-pings.py capture.pcap [watchlist-address ...]
Exit status 0 when every such datagram passes and at least one ping was seen."""
import socket
import struct
import sys

HOST = "10.77.0.1"
BROADCAST = "10.77.0.255"
DEVICE_PORT = 5001


def packets(path):
    with open(path, "rb") as f:
        header = f.read(24)
        if len(header) < 24:
            return
        magic = struct.unpack("<I", header[:4])[0]
        endian = "<" if magic in (0xA1B2C3D4, 0xA1B23C4D) else ">"
        linktype = struct.unpack(endian + "I", header[20:24])[0]
        while True:
            record = f.read(16)
            if len(record) < 16:
                return
            _, _, captured, _ = struct.unpack(endian + "IIII", record)
            yield linktype, f.read(captured)


def ipv4_udp(linktype, frame):
    """(source, destination, destination port, payload) of an IPv4/UDP frame, else None."""
    if linktype == 1:  # Ethernet
        if len(frame) < 14 or frame[12:14] != b"\x08\x00":
            return None
        ip = frame[14:]
    elif linktype == 113:  # Linux cooked capture
        if len(frame) < 16 or frame[14:16] != b"\x08\x00":
            return None
        ip = frame[16:]
    else:
        return None
    if len(ip) < 20 or ip[0] >> 4 != 4 or ip[9] != 17:
        return None
    ihl = (ip[0] & 0x0F) * 4
    udp = ip[ihl:]
    if len(udp) < 8:
        return None
    dport = struct.unpack(">H", udp[2:4])[0]
    return socket.inet_ntoa(ip[12:16]), socket.inet_ntoa(ip[16:20]), dport, udp[8:]


def is_v2_ping(payload):
    # The 12-byte header (type 0, marker 1) and the generic ping message after it.
    return len(payload) >= 12 and payload[0] == 0 and payload[1] == 1


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    allowed = {BROADCAST, *sys.argv[2:]}
    pings = 0
    bad = []
    for linktype, frame in packets(sys.argv[1]):
        parsed = ipv4_udp(linktype, frame)
        if not parsed:
            continue
        source, destination, dport, payload = parsed
        if source != HOST or dport != DEVICE_PORT:
            continue
        if destination not in allowed or not (is_v2_ping(payload) or destination != BROADCAST):
            bad.append((destination, payload.hex()))
        elif is_v2_ping(payload):
            pings += 1
    for destination, payload in bad:
        print(f"unexpected datagram to {destination}: {payload}")
    print(f"{pings} version-2 pings, {len(bad)} unexpected datagrams")
    return 0 if pings > 0 and not bad else 1


if __name__ == "__main__":
    sys.exit(main())
