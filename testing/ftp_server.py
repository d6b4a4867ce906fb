#!/usr/bin/python3
"""An FTP server on 127.0.0.1 for the tests, on pyftpdlib.

It serves one folder to one user (or anonymously), prints "PORT <n>" once it
listens, logs every command it takes and every file it received completely
to a log file, and can misbehave in the ways the tests ask for.
"""
import argparse
import fnmatch
import logging
import os
import socket
import sys
import time

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import DTPHandler, FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer

parser = argparse.ArgumentParser()
parser.add_argument("--root", required=True)
parser.add_argument("--port", type=int, default=0)
parser.add_argument("--user", default="user")
parser.add_argument("--password", default="secret")
parser.add_argument("--log", required=True)
parser.add_argument("--refuse-passive", action="store_true", help="PASV and EPSV answer 502")
parser.add_argument("--refuse-active", action="store_true", help="PORT and EPRT answer 502")
parser.add_argument("--no-mlst", action="store_true", help="FEAT offers no MLST (the client lists with LIST)")
parser.add_argument("--refuse-stor", default="", help="STOR of names matching answers 553")
parser.add_argument("--refuse-stor-final", default="", help="STOR of names matching ends with 552")
parser.add_argument("--drop-data", default="", help="the data connection of names matching is reset")
parser.add_argument("--drop-after", type=int, default=65536, help="bytes taken before the reset")
parser.add_argument("--drop-count", type=int, default=1 << 30, help="how many transfers are reset")
parser.add_argument("--refuse-mkd", default="", help="MKD of names matching answers 550")
parser.add_argument("--list-dots", action="store_true", help="listings hold \".\" and \"..\" as folders")
parser.add_argument("--throttle", type=int, default=0, help="bytes per second a transfer takes")
parser.add_argument("--silent", action="store_true", help="accept connections and never answer")
options = parser.parse_args()

log = open(options.log, "a", buffering=1)


def announce(port):
    sys.stdout.write("PORT %d\n" % port)
    sys.stdout.flush()


if options.silent:
    listener = socket.socket()
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", options.port))
    listener.listen(8)
    announce(listener.getsockname()[1])
    held = []
    while True:
        connection, _ = listener.accept()
        held.append(connection)


def matches(pattern, path):
    return bool(pattern) and fnmatch.fnmatch(os.path.basename(path), pattern)


drops_left = [options.drop_count]


class TestDTP(ThrottledDTPHandler if options.throttle else DTPHandler):
    read_limit = options.throttle
    write_limit = options.throttle

    def handle_read(self):
        name = self.file_obj.name if self.file_obj is not None else ""
        if self.receive and matches(options.drop_data, name) and drops_left[0] > 0 \
                and self.tot_bytes_received >= options.drop_after:
            drops_left[0] -= 1
            # A reset, as a broken network gives it.
            self.socket.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, b"\x01\x00\x00\x00\x00\x00\x00\x00")
            self.transfer_finished = False
            self._resp = ("426 Connection closed; transfer aborted.", lambda *a, **k: None)
            self.close()
            return
        super().handle_read()

    handle_read_event = handle_read  # the loop calls this name, bound to the base's function there

    def handle_close(self):
        name = self.file_obj.name if self.file_obj is not None else ""
        if not self._closed and self.receive and matches(options.refuse_stor_final, name):
            self.transfer_finished = False
            self._resp = ("552 Exceeded storage allocation.", lambda *a, **k: None)
            self.close()
            return
        super().handle_close()


class DotsFS(AbstractedFS):
    def listdir(self, path):
        names = super().listdir(path)
        return [".", ".."] + names if options.list_dots else names


class TestHandler(FTPHandler):
    dtp_handler = TestDTP
    abstracted_fs = DotsFS
    passive_ports = None
    permit_foreign_addresses = False

    def pre_process_command(self, line, cmd, arg):
        shown = "PASS ****" if cmd == "PASS" else line
        log.write("CMD %s\n" % shown)
        if cmd in ("PASV", "EPSV") and options.refuse_passive:
            self.respond("502 Passive mode refused here.")
            return
        if cmd in ("PORT", "EPRT") and options.refuse_active:
            self.respond("502 Active mode refused here.")
            return
        if cmd == "STOR" and matches(options.refuse_stor, arg):
            self.respond("553 File name not allowed.")
            return
        if cmd == "MKD" and matches(options.refuse_mkd, arg):
            self.respond("550 Folder creation refused here.")
            return
        if cmd == "FEAT" and options.no_mlst:
            self.push("211-Features supported:\r\n UTF8\r\n211 End FEAT.\r\n")
            return
        super().pre_process_command(line, cmd, arg)

    def on_file_received(self, file):
        log.write("RECEIVED %s\n" % self.fs.fs2ftp(file))

    def on_incomplete_file_received(self, file):
        log.write("INCOMPLETE %s\n" % self.fs.fs2ftp(file))


authorizer = DummyAuthorizer()
authorizer.add_user(options.user, options.password, options.root, perm="elradfmwMT")
TestHandler.authorizer = authorizer
TestHandler.banner = "test server ready"
TestHandler.auth_failed_timeout = 0  # a refused login answers at once
logging.basicConfig(level=logging.WARNING)  # the log file is the record; keep standard error quiet
server = FTPServer(("127.0.0.1", options.port), TestHandler)
announce(server.socket.getsockname()[1])
server.serve_forever(timeout=0.2)
