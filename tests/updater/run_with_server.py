#!/usr/bin/env python3
"""Runs one command while the local update server runs, then ends the server by its process id.

  run_with_server.py ROOT TIMEOUT_SECONDS -- command args...

The command sees the server's port in QUILLON_UPDATE_PORT. The server is started here and
ended here, whatever the command does; the command itself is ended when it outlives the time-out.
"""
import os
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def main():
    split = sys.argv.index('--')
    root, timeout = sys.argv[1], float(sys.argv[2])
    command = sys.argv[split + 1:]
    os.makedirs(root, exist_ok=True)
    port_file = os.path.join(tempfile.mkdtemp(prefix='quillon-server-'), 'port')
    server = subprocess.Popen([sys.executable, os.path.join(HERE, 'update_server.py'), root, port_file])
    try:
        deadline = time.monotonic() + 20
        while not os.path.exists(port_file):
            if server.poll() is not None or time.monotonic() > deadline:
                print('run_with_server: the update server did not start', file=sys.stderr)
                return 1
            time.sleep(0.05)
        env = dict(os.environ, QUILLON_UPDATE_PORT=open(port_file).read().strip())
        child = subprocess.Popen(command, env=env)
        try:
            return child.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            print('run_with_server: %s outlived %.0f s' % (command[0], timeout), file=sys.stderr)
            child.kill()
            child.wait(timeout=10)
            return 1
    finally:
        server.send_signal(signal.SIGTERM)
        try:
            server.wait(timeout=10)
        except subprocess.TimeoutExpired:
            server.kill()
            server.wait(timeout=10)
        os.remove(port_file)
        os.rmdir(os.path.dirname(port_file))


if __name__ == '__main__':
    sys.exit(main())
