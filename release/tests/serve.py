#!/usr/bin/env python3
"""Serves a folder over HTTPS on 127.0.0.1:443, as a static web host serves a release, until
ended; writes READY to stdout once it listens. Run only in a private network namespace.

Usage: serve.py FOLDER CERTIFICATE KEY
"""
import functools
import http.server
import ssl
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    # Kept-alive connections, each reply with its length, as a web host serves: apt with
    # OpenSSL 3 (Debian 13) takes a connection closed without TLS's own closing message
    # as an error, which HTTP/1.0's reply-until-closed would need.
    protocol_version = 'HTTP/1.1'

    def send_head(self):
        # The trees served in turn are made a second or less apart: a 304 for apt's
        # If-Modified-Since, which holds whole seconds, would keep it on the earlier one.
        del self.headers['If-Modified-Since']
        return super().send_head()

    def log_message(self, format, *args):
        sys.stderr.write('%s\n' % (format % args))


class Server(http.server.ThreadingHTTPServer):
    def shutdown_request(self, request):
        try:
            request.unwrap()  # TLS's closing message, then the socket is closed
        except (OSError, ValueError):
            pass
        super().shutdown_request(request)


def main(folder, certificate, key):
    handler = functools.partial(Handler, directory=folder)
    server = Server(('127.0.0.1', 443), handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(certificate, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    print('READY', flush=True)
    server.serve_forever()


if __name__ == '__main__':
    main(*sys.argv[1:])
