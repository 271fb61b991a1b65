#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into fuzz/corpus/<target>/.

The seeds are the examples the program's behaviour is described by: request
and answer datagrams, a gateway's telnet session, configuration files. Run it
again after changing a seed; the files are small and kept in the repository.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def z(*parts):
    return b"".join(p + b"\0" for p in parts)


# --- datagrams -------------------------------------------------------------
RRQ, DATA, ACK, ERROR, OACK = (struct.pack(">H", n) for n in (1, 3, 4, 5, 6))
packets = {
    "rrq_plain": RRQ + z(b"fw.bin", b"octet"),
    "rrq_blksize_caps": RRQ + z(b"fw.bin", b"octet", b"BLKSIZE", b"1024"),
    "rrq_blksize_twice": RRQ + z(b"fw.bin", b"octet", b"blksize", b"1024", b"blksize", b"2048"),
    "rrq_all_options": RRQ + z(b"fw.bin", b"octet", b"blksize", b"1024", b"tsize", b"0", b"timeout", b"5"),
    "rrq_timeout_negative": RRQ + z(b"fw.bin", b"octet", b"timeout", b"-1"),
    "rrq_windowsize": RRQ + z(b"fw.bin", b"netascii", b"windowsize", b"4"),
    "rrq_mode_unterminated": RRQ + b"fw.bin\0oct",
    "rrq_no_nul": RRQ + b"fw.bin",
    "rrq_option_without_value": RRQ + z(b"fw.bin", b"octet") + b"tsize",
    "rrq_parent": RRQ + z(b"../secret.bin", b"octet"),
    "rrq_drive": RRQ + z(b"c:fw.bin", b"octet"),
    "rrq_subfolder": RRQ + z(b"\\\\images/fw.bin", b"octet"),
    "wrq": struct.pack(">H", 2) + z(b"fw.bin", b"octet"),
    "ack_1": ACK + struct.pack(">H", 1),
    "ack_short": ACK,
    "data_1": DATA + struct.pack(">H", 1) + bytes(range(100)),
    "error_not_found": ERROR + struct.pack(">H", 1) + z(b"File not found"),
    "error_unterminated": ERROR + struct.pack(">H", 0) + b"oops",
    "oack_tsize_blksize": OACK + z(b"tsize", b"1000", b"blksize", b"1024"),
    "oack_resume": OACK + z(b"x-resume", b"2"),
    "oack_blksize_zero": OACK + z(b"blksize", b"0"),
    "empty": b"",
    "one_byte": b"\x01",
}
for name, data in packets.items():
    write("tftp_packet_fuzz", name, data)


# --- telnet sessions -------------------------------------------------------
# Layout read by telnet_stream_fuzz: four patterns (login, password, prompt,
# acknowledgement), each ended by "\<any>"; then the stream. From the end: the
# line-end key (2 bytes, last one most significant), the mode (1 byte, odd:
# version query), then the size of each receive block (2 bytes each).
IAC, SB, SE, WILL, DO = 255, 250, 240, 251, 253


def session(patterns, stream, enter=13, query=True, blocks=(512,)):
    head = b"".join(p.replace(b"\\", b"\\\\") + b"\\|" for p in patterns)
    tail = [enter >> 8, enter & 0xFF, 1 if query else 0]
    for size in blocks:
        v = size - 1
        tail += [v >> 8, v & 0xFF]
    return head + stream + bytes(reversed(tail))


negotiation = bytes([IAC, DO, 24, IAC, WILL, 1, IAC, WILL, 3])
terminal_type = bytes([IAC, SB, 24, 1, IAC, SE])
login = (b"login: ", b"Password: ", b"gw> ", b"OK")
write("telnet_stream_fuzz", "version_session",
      session(login, negotiation + b"login: " + terminal_type + b"Password: \r\ngw> "
              + b"version\r\nVund7710_25.12.3\r\ngw> "))
write("telnet_stream_fuzz", "load_session",
      session(login, negotiation + b"login: Password: gw> home\r\nOK\r\ngw> load\r\nOK\r\ngw> ",
              query=False, blocks=(3, 20, 7, 512)))
write("telnet_stream_fuzz", "prompt_only",
      session((b"", b"", b"# ", b""), b"# abc_25.12.3\r\n# ", enter=10))
write("telnet_stream_fuzz", "split_iac",
      session(login, bytes([IAC]) + bytes([WILL, 21, IAC, IAC, IAC, 7, IAC, SB, 9, 1, 2, 3, IAC, SE])
              + b"login: ", blocks=(1, 1, 1, 512)))
write("telnet_stream_fuzz", "long_answer",
      session((b"", b"", b"> ", b""), b"> " + b"x" * 300 + b"_1\r\n> ", enter=256))


# --- configuration files ---------------------------------------------------
demo = os.path.join(HERE, "..", "demo", "Dranel.ini")
with open(demo, "rb") as f:
    write("profile_fuzz", "demo", f.read())
write("profile_fuzz", "quoted_and_cased",
      b"\xef\xbb\xbf[routertype]\r\n  NAME = \"vund7710\" \r\n[TELNET]\r\nport=0x17\r\n"
      b"EnterKey=269\r\nIpAddress=1234567890123456789012345\r\n[Telnet]\r\nPort=99\r\n")
write("profile_fuzz", "no_equals", b"[Telnet]\nPromptPattern\nLogin='root'\n;Password=x\n[MISC]\nTavrinV1=C:\\old\\tool.exe\n")


# --- exchanges with the whole server ----------------------------------------
# Datagrams, each as a 2-byte length and its bytes: the first goes to port 69,
# the others to the transfer it starts.
def exchange(*datagrams):
    return b"".join(struct.pack(">H", len(d)) + d for d in datagrams)


def ack(n):
    return ACK + struct.pack(">H", n)


write("tftp_server_fuzz", "plain_fetch", exchange(RRQ + z(b"fw.bin", b"octet"), *[ack(n) for n in range(1, 7)]))
write("tftp_server_fuzz", "options_fetch",
      exchange(RRQ + z(b"fw.bin", b"octet", b"blksize", b"1024", b"tsize", b"0"), *[ack(n) for n in range(0, 4)]))
write("tftp_server_fuzz", "repeated_acks", exchange(RRQ + z(b"/fw.bin", b"octet"), ack(1), ack(1), ack(0), ack(5), ack(6)))
write("tftp_server_fuzz", "peer_oack_resume",
      exchange(RRQ + z(b"fw.bin", b"octet", b"tsize", b"0"), OACK + z(b"x-resume", b"2"), ack(3), ack(4)))
write("tftp_server_fuzz", "peer_oack_refused", exchange(RRQ + z(b"fw.bin", b"octet", b"tsize", b"0"), OACK + z(b"blksize", b"0")))
write("tftp_server_fuzz", "peer_error", exchange(RRQ + z(b"one.bin", b"octet"), ERROR + struct.pack(">H", 0) + z(b"stop")))
write("tftp_server_fuzz", "empty_file", exchange(RRQ + z(b"empty.bin", b"octet"), ack(1)))
write("tftp_server_fuzz", "refused_name", exchange(RRQ + z(b"../fw.bin", b"octet"), ack(0)))
write("tftp_server_fuzz", "short_datagrams", exchange(RRQ + z(b"one.bin", b"octet"), b"", b"\x04", b"\x00\x04\x00", ack(1), ack(2)))
