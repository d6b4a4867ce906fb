"""A scripted HTTP server on 127.0.0.1 for the tests (Python's http.server).

It prints "PORT <n>" once it listens. Each request is logged to --log as
"REQUEST <request line>", one "HEADER <name>: <value>" per header, "BODY
<hex of the body>" and "END". The reply comes from the --script file, one
reply per line, taken in turn (the last one repeats):

    <status> <pause in seconds> <hex of piece 1>[,<hex of piece 2>...]

The pieces are the body, sent one after another with the pause between them
and without a Content-Length (the end of the body is the end of the
connection, as HTTP/1.0 allows); "{BASE}" in a piece stands for the server's
own address, "http://127.0.0.1:<port>". A line "silent" reads the request
and never answers.
"""

import argparse
import binascii
import http.server
import sys
import threading
import time


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--log", required=True)
    parser.add_argument("--script", required=True)
    options = parser.parse_args()

    with open(options.script) as script:
        replies = [line.strip() for line in script if line.strip()]
    lock = threading.Lock()
    state = {"next": 0}

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.0"

        def log_message(self, *args):
            pass

        def handle_any(self):
            length = int(self.headers.get("Content-Length", "0") or "0")
            body = self.rfile.read(length) if length else b""
            with lock:
                reply = replies[min(state["next"], len(replies) - 1)]
                state["next"] += 1
                with open(options.log, "a") as log:
                    log.write("REQUEST " + self.requestline + "\n")
                    for name, value in self.headers.items():
                        log.write("HEADER %s: %s\n" % (name, value))
                    log.write("BODY " + binascii.hexlify(body).decode() + "\n")
                    log.write("END\n")
            if reply == "silent":
                time.sleep(3600)
                return
            status, pause, pieces = (reply.split(" ") + [""])[:3]
            self.send_response(int(status))
            self.send_header("Content-Type", "text/plain")
            self.end_headers()
            base = ("http://127.0.0.1:%d" % self.server.server_address[1]).encode()
            chunks = [binascii.unhexlify(piece).replace(b"{BASE}", base) for piece in pieces.split(",") if piece]
            for i, chunk in enumerate(chunks):
                if i:
                    time.sleep(float(pause))
                self.wfile.write(chunk)
                self.wfile.flush()
            self.close_connection = True

        do_GET = handle_any
        do_POST = handle_any
        do_PUT = handle_any
        do_HEAD = handle_any

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    print("PORT %d" % server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
