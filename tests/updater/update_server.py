#!/usr/bin/env python3
"""The local update server of the updater's end-to-end cases, on 127.0.0.1 only.

  update_server.py ROOT PORT_FILE

Serves ROOT/<case>/<file> for GET /<case>/<file> on a port of its own choosing and writes that
port to PORT_FILE once it listens. A missing file gets a 404 with an HTML page as its body, as a
real server sends. When "<file>.cut" exists, the response announces the whole length but only
sends as many bytes as that file says, then drops the connection. "<file>.status" holds the HTTP
status to answer with instead of 200 (the body is still the file). "<file>.stall" makes the server
take the request and never answer; "<file>.trickle" makes it send the headers and then one byte
of the body per second. Every request is appended to ROOT/requests.log.
"""
import http.server
import os
import socketserver
import sys
import time

ROOT = os.path.abspath(sys.argv[1])
PORT_FILE = sys.argv[2]


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = 'HTTP/1.0'

    def log_message(self, fmt, *args):
        with open(os.path.join(ROOT, 'requests.log'), 'a') as log:
            log.write('%s %s\n' % (self.headers.get('User-Agent', '-'), fmt % args))

    def do_GET(self):
        relative = os.path.normpath(self.path.split('?', 1)[0].lstrip('/'))
        path = os.path.join(ROOT, relative)
        if relative.startswith('..') or not os.path.isfile(path):
            body = b'<html><head><title>404 Not Found</title></head><body>Not Found</body></html>'
            self.send_response(404)
            self.send_header('Content-Type', 'text/html')
            self.send_header('Content-Length', str(len(body)))
            self.end_headers()
            self.wfile.write(body)
            return
        data = open(path, 'rb').read()
        if os.path.isfile(path + '.stall'):
            # Until the client gives up and closes, or the server is ended.
            while self.rfile.read(1):
                pass
            self.close_connection = True
            return
        cut = len(data)
        if os.path.isfile(path + '.cut'):
            cut = int(open(path + '.cut').read().strip())
        status = 200
        if os.path.isfile(path + '.status'):
            status = int(open(path + '.status').read().strip())
        self.send_response(status)
        self.send_header('Content-Type', 'application/octet-stream')
        self.send_header('Content-Length', str(len(data)))
        self.end_headers()
        if os.path.isfile(path + '.trickle'):
            try:
                for i in range(cut):
                    self.wfile.write(data[i:i + 1])
                    self.wfile.flush()
                    time.sleep(1)
            except OSError:
                pass
            self.close_connection = True
            return
        self.wfile.write(data[:cut])
        self.wfile.flush()
        if cut < len(data):
            self.close_connection = True


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


def main():
    server = Server(('127.0.0.1', 0), Handler)
    partial = PORT_FILE + '.partial'
    with open(partial, 'w') as f:
        f.write(str(server.server_address[1]))
    os.replace(partial, PORT_FILE)
    server.serve_forever()


if __name__ == '__main__':
    main()
