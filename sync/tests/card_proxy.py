#!/usr/bin/python3
"""A loopback HTTP proxy in front of a test's CardDAV server.

It asks for Basic passwords on behalf of a server that checks none
(Xandikos is meant to sit behind one), counts the requests and logs each,
and cuts the connection at the request a control file names: before the
server sees it, or after the server has done it and before the client
hears back.

    card_proxy.py UPSTREAM_PORT PORT_FILE LOG_FILE CONTROL_FILE [USERS_FILE]

The control file holds "NUMBER before" or "NUMBER after", NUMBER counted
from the proxy's start (that request and every one after it is cut), or
"NUMBER hold" or "METHOD hold": that request, or the first of that method,
waits until a file named CONTROL_FILE.release exists, so that a test can
act while a sync is under way; or "NAME omit": the card of that name is
left out of every addressbook-multiget answer, as a faulty server may.
USERS_FILE has "user:password" lines.
"""

import base64
import http.client
import http.server
import os
import re
import socket
import sys
import threading

UPSTREAM, PORT_FILE, LOG_FILE, CONTROL_FILE = sys.argv[1:5]
USERS = set()
if len(sys.argv) > 5:
    with open(sys.argv[5]) as users:
        USERS = {line.strip() for line in users if line.strip()}
HOP_BY_HOP = {"connection", "keep-alive", "transfer-encoding", "content-length", "host"}
lock = threading.Lock()
count = 0


def cut_point():
    try:
        with open(CONTROL_FILE) as control:
            number, mode = control.read().split()
            return (int(number) if number.isdigit() else number), mode
    except (OSError, ValueError):
        return 0, ""


def held():
    return os.path.exists(CONTROL_FILE + ".held")


class Proxy(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def cut(self):
        self.close_connection = True
        try:
            self.connection.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass

    def allowed(self):
        if not USERS:
            return True
        given = self.headers.get("Authorization", "")
        if given.startswith("Basic "):
            try:
                if base64.b64decode(given[6:]).decode() in USERS:
                    return True
            except ValueError:
                pass
        self.send_response(401)
        self.send_header("WWW-Authenticate", 'Basic realm="test"')
        self.send_header("Content-Length", "0")
        self.end_headers()
        return False

    def forward(self):
        global count
        body = self.rfile.read(int(self.headers.get("Content-Length", 0) or 0))
        with lock:
            count += 1
            number = count
            with open(LOG_FILE, "a") as log:
                log.write(f"{number} {self.command} {self.path}\n")
        cut_at, mode = cut_point()
        # From that request on, as a network that is gone: a client that
        # tries again on a new connection is cut as well.
        if isinstance(cut_at, int) and cut_at and number >= cut_at and mode == "before":
            return self.cut()
        if mode == "hold" and cut_at in (number, self.command) and not held():
            open(CONTROL_FILE + ".held", "w").close()
            while not os.path.exists(CONTROL_FILE + ".release"):
                threading.Event().wait(0.02)
        if not self.allowed():
            return
        upstream = http.client.HTTPConnection("127.0.0.1", int(UPSTREAM), timeout=60)
        headers = {k: v for k, v in self.headers.items() if k.lower() not in HOP_BY_HOP}
        upstream.request(self.command, self.path, body, headers)
        answer = upstream.getresponse()
        data = answer.read()
        upstream.close()
        if isinstance(cut_at, int) and cut_at and number >= cut_at and mode == "after":
            return self.cut()
        if mode == "omit" and b"addressbook-multiget" in body:
            data = re.sub(rb"<(?:\w+:)?response>(?:(?!</(?:\w+:)?response>).)*?/"
                          + re.escape(str(cut_at).encode())
                          + rb"</(?:\w+:)?href>.*?</(?:\w+:)?response>", b"", data, flags=re.S)
        self.send_response(answer.status, answer.reason)
        for key, value in answer.getheaders():
            if key.lower() not in HOP_BY_HOP:
                self.send_header(key, value)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    do_GET = do_PUT = do_DELETE = do_PROPFIND = do_REPORT = do_MKCOL = forward
    do_OPTIONS = do_HEAD = do_POST = do_PROPPATCH = forward


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Proxy)
with open(PORT_FILE + ".new", "w") as port:
    port.write(str(server.server_address[1]))
os.rename(PORT_FILE + ".new", PORT_FILE)
server.serve_forever()
