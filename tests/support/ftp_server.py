"""FTP server for the tests: pyftpdlib serving one folder to one user on 127.0.0.1.

Listens on the socket it is given (--listen-fd), bound by the test, which keeps it bound
when the server ends so that the server can start again on the same port. Prints
"ready <port>" once it listens. Reads commands from standard input, one a line,
and answers each with one line:
  refuse <folder>   the user may read but no longer write under the folder (a path
                    relative to the root; "." for the root itself): "ok" or "error ..."
  connections       the number of open control connections
  logins            the number of successful logons since the start
  commands          the FTP commands received since the start, in order, each one
                    percent-encoded, separated by spaces (the password left out)
  hang              from now on the server accepts connections and reads commands
                    but answers nothing, as a server that has stopped working
  delay <ms>        from now on each command is answered that many milliseconds late
  active <answer>   from now on PORT and EPRT are answered otherwise: "refuse" answers
                    "550 Permission denied."; "unreachable" takes them, but each
                    transfer is then answered "425 Can't open data connection.";
                    "silent" takes them, but the server never connects back
  passive <answer>  from now on EPSV and PASV are answered otherwise: "refuse" answers
                    "550 Permission denied."; "unreachable" names a port on which
                    nothing listens, bound by the server as long as it runs
The server ends when standard input closes, so it never outlives the test.
"""

import argparse
import logging
import os
import socket
import sys
import threading
import time
import urllib.parse

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

FULL_PERMISSIONS = "elradfmwMT"
READ_PERMISSIONS = "elr"
ACTIVE_ANSWERS = ("refuse", "unreachable", "silent")
PASSIVE_ANSWERS = ("refuse", "unreachable")


class RefusingPort:
    """A port of 127.0.0.1 on which nothing listens: bound without listening, so that
    connections to it are refused, and kept for as long as the server runs, so that no
    other process can take it meanwhile."""

    held = None

    @classmethod
    def port(cls):
        if cls.held is None:
            cls.held = socket.socket()
            cls.held.bind(("127.0.0.1", 0))
        return cls.held.getsockname()[1]


class CountingHandler(FTPHandler):
    """Counts open control connections, logons and commands for the test to ask about;
    answers late or not at all, or refuses a data connection mode, when the test says
    so."""

    open_connections = 0
    logins = 0
    commands = []
    hung = False
    delay_seconds = 0.0
    # How PORT and EPRT are answered: None as pyftpdlib does, or one of ACTIVE_ANSWERS.
    active_answer = None
    # How EPSV and PASV are answered: None as pyftpdlib does, or one of PASSIVE_ANSWERS.
    passive_answer = None
    # Per connection: the answer by which its last PORT or EPRT was taken without a
    # connection back.
    pretended_active = None
    # Answer a wrong password at once instead of after pyftpdlib's default 3 s.
    auth_failed_timeout = 0

    def handle(self):
        if CountingHandler.hung:
            self.on_connect()
        else:
            super().handle()

    def pre_process_command(self, line, cmd, arg):
        CountingHandler.commands.append("PASS" if cmd == "PASS" else line)
        if CountingHandler.hung:
            return
        # The whole server waits: its one client sees each answer that much later.
        time.sleep(CountingHandler.delay_seconds)
        super().pre_process_command(line, cmd, arg)

    def on_connect(self):
        CountingHandler.open_connections += 1

    def ftp_PORT(self, line):
        self.open_active(super().ftp_PORT, line)

    def ftp_EPRT(self, line):
        self.open_active(super().ftp_EPRT, line)

    def open_active(self, open_channel, line):
        self.pretended_active = None
        answer = CountingHandler.active_answer
        if answer is None:
            open_channel(line)
        elif answer == "refuse":
            self.respond("550 Permission denied.")
        else:
            self.pretended_active = answer
            self.respond("200 Active data connection established.")

    def ftp_PASV(self, line):
        self.open_passive(super().ftp_PASV, line,
                          lambda port: "227 Entering passive mode (127,0,0,1,%d,%d)." % (port // 256, port % 256))

    def ftp_EPSV(self, line):
        self.open_passive(super().ftp_EPSV, line, lambda port: "229 Entering extended passive mode (|||%d|)." % port)

    def open_passive(self, open_channel, line, naming_port):
        self.pretended_active = None
        answer = CountingHandler.passive_answer
        if answer is None:
            open_channel(line)
        elif answer == "refuse":
            self.respond("550 Permission denied.")
        else:
            self.respond(naming_port(RefusingPort.port()))

    def ftp_STOR(self, file, mode="w"):
        pretended, self.pretended_active = self.pretended_active, None
        if pretended == "unreachable":
            self.respond("425 Can't open data connection.")
        elif pretended == "silent":
            self.respond("150 File status okay. About to open data connection.")
        else:
            return super().ftp_STOR(file, mode)
        return None

    def on_disconnect(self):
        CountingHandler.open_connections -= 1

    def on_login(self, username):
        CountingHandler.logins += 1


def refuse_writes(authorizer, user, root, folder):
    path = os.path.realpath(os.path.join(root, folder))
    if path == os.path.realpath(root):
        authorizer.user_table[user]["perm"] = READ_PERMISSIONS
        return
    os.makedirs(path, exist_ok=True)
    authorizer.override_perm(user, path, READ_PERMISSIONS, recursive=True)


def answer_commands(authorizer, args):
    for line in sys.stdin:
        command, _, argument = line.rstrip("\n").partition(" ")
        try:
            if command == "refuse":
                refuse_writes(authorizer, args.user, args.root, argument)
                answer = "ok"
            elif command == "connections":
                answer = str(CountingHandler.open_connections)
            elif command == "logins":
                answer = str(CountingHandler.logins)
            elif command == "commands":
                answer = " ".join(urllib.parse.quote(c, safe="") for c in list(CountingHandler.commands))
            elif command == "hang":
                CountingHandler.hung = True
                answer = "ok"
            elif command == "delay":
                CountingHandler.delay_seconds = int(argument) / 1000.0
                answer = "ok"
            elif command == "active" and argument in ACTIVE_ANSWERS:
                CountingHandler.active_answer = argument
                answer = "ok"
            elif command == "passive" and argument in PASSIVE_ANSWERS:
                CountingHandler.passive_answer = argument
                answer = "ok"
            else:
                answer = "error unknown command " + command
        except Exception as error:  # the test reads the reason from the answer
            answer = "error " + str(error).replace("\n", " ")
        print(answer, flush=True)
    os._exit(0)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--listen-fd", type=int, required=True)
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--refuse", action="append", default=[])
    args = parser.parse_args()

    logging.basicConfig(level=logging.INFO, stream=sys.stderr)
    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root, perm=FULL_PERMISSIONS)
    for folder in args.refuse:
        refuse_writes(authorizer, args.user, args.root, folder)

    CountingHandler.authorizer = authorizer
    server = FTPServer(socket.socket(fileno=args.listen_fd), CountingHandler)
    print("ready %d" % server.socket.getsockname()[1], flush=True)
    threading.Thread(target=answer_commands, args=(authorizer, args), daemon=True).start()
    server.serve_forever(handle_exit=True)


if __name__ == "__main__":
    main()
