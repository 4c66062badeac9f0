#!/usr/bin/python3
"""A loopback SMTP server for the inquiry tests, on aiosmtpd.

  smtp_test_server.py certs DIR
      makes a CA of its own and certificates in DIR (see make_certs).
  smtp_test_server.py serve --out DIR [--cert C --key K] [--mode MODE] [--user U --password P]
      listens on 127.0.0.1 on a port the system picks, prints "PORT <n>" and serves until it
      is killed or its standard input closes. Every accepted message is written to
      DIR/msg-<n>.eml with its envelope in DIR/msg-<n>.json; every login attempt to
      DIR/auth-<n>.json.
  smtp_test_server.py dump FILE
      prints what Python's own mail parser reads in a message, as JSON.
  smtp_test_server.py client --port N --ca CA --user U --password P --sender S --recipient R FILE
      the plain client the benchmarks compare with: for every line read from standard input it
      sends the message bytes of FILE with Python's smtplib (STARTTLS, login) to 127.0.0.1:N and
      prints the seconds the session took, until standard input ends.

Modes: normal (STARTTLS when a certificate is given, AUTH required), tls (TLS from the first
byte), plain (no STARTTLS offered, AUTH offered all the same), silent (greets, then never
answers), close-in-data (closes the connection after the first bytes of DATA),
refuse-rcpt (refuses every recipient), bad-final (answers the message data "2500 x").
Modes of a hostile server, that never gets past its greeting: endless-greeting (continuation
lines without end), trickle-greeting (one byte every 0.8 s), endless-line (a greeting line that
never ends), oversize-line (a greeting line of 600 octets), bad-code (a greeting whose code is
no number), garbage-tls (offers STARTTLS, then answers the handshake with plain text).
"""

import argparse
import asyncio
import base64
import datetime
import email
import email.policy
import json
import os
import ssl
import sys


def make_certs(folder):
    from cryptography import x509
    from cryptography.hazmat.primitives import hashes, serialization
    from cryptography.hazmat.primitives.asymmetric import ec
    from cryptography.x509.oid import NameOID
    import ipaddress

    now = datetime.datetime.now(datetime.timezone.utc)

    def name(text):
        return x509.Name([x509.NameAttribute(NameOID.COMMON_NAME, text)])

    def write_key(key, path):
        with open(path, "wb") as f:
            f.write(key.private_bytes(serialization.Encoding.PEM, serialization.PrivateFormat.PKCS8,
                                      serialization.NoEncryption()))

    def write_cert(cert, path):
        with open(path, "wb") as f:
            f.write(cert.public_bytes(serialization.Encoding.PEM))

    def make_ca(common_name):
        key = ec.generate_private_key(ec.SECP256R1())
        cert = (x509.CertificateBuilder().subject_name(name(common_name)).issuer_name(name(common_name))
                .public_key(key.public_key()).serial_number(x509.random_serial_number())
                .not_valid_before(now - datetime.timedelta(days=1))
                .not_valid_after(now + datetime.timedelta(days=30))
                .add_extension(x509.BasicConstraints(ca=True, path_length=0), critical=True)
                .add_extension(x509.KeyUsage(digital_signature=True, key_cert_sign=True, crl_sign=True,
                                             content_commitment=False, key_encipherment=False,
                                             data_encipherment=False, key_agreement=False,
                                             encipher_only=False, decipher_only=False), critical=True)
                .sign(key, hashes.SHA256()))
        return key, cert

    def make_server(ca_key, ca_cert, names, stem):
        key = ec.generate_private_key(ec.SECP256R1())
        alt = []
        for n in names:
            try:
                alt.append(x509.IPAddress(ipaddress.ip_address(n)))
            except ValueError:
                alt.append(x509.DNSName(n))
        cert = (x509.CertificateBuilder().subject_name(name(names[0])).issuer_name(ca_cert.subject)
                .public_key(key.public_key()).serial_number(x509.random_serial_number())
                .not_valid_before(now - datetime.timedelta(days=1))
                .not_valid_after(now + datetime.timedelta(days=30))
                .add_extension(x509.SubjectAlternativeName(alt), critical=False)
                .add_extension(x509.BasicConstraints(ca=False, path_length=None), critical=True)
                .add_extension(x509.ExtendedKeyUsage([x509.oid.ExtendedKeyUsageOID.SERVER_AUTH]), critical=False)
                .sign(ca_key, hashes.SHA256()))
        write_key(key, os.path.join(folder, stem + ".key"))
        write_cert(cert, os.path.join(folder, stem + ".pem"))

    ca_key, ca_cert = make_ca("Kalvenor test CA")
    write_cert(ca_cert, os.path.join(folder, "ca.pem"))
    other_key, other_cert = make_ca("Unknown test CA")
    # server: right names, our CA; stranger: right names, a CA nobody trusts;
    # elsewhere: our CA, but for another host.
    make_server(ca_key, ca_cert, ["127.0.0.1", "localhost"], "server")
    make_server(other_key, other_cert, ["127.0.0.1", "localhost"], "stranger")
    make_server(ca_key, ca_cert, ["mail.example.invalid"], "elsewhere")


def dump(path):
    with open(path, "rb") as f:
        raw = f.read()
    msg = email.message_from_bytes(raw, policy=email.policy.default)
    raw_msg = email.message_from_bytes(raw, policy=email.policy.compat32)
    out = {
        "headers": [[k, str(msg[k])] for k in msg.keys()],
        "raw_headers": [[k, v] for k, v in raw_msg.items()],
        "defects": [repr(d) for d in msg.defects],
        "is_multipart": msg.is_multipart(),
    }
    frm = msg["From"].addresses if msg["From"] is not None else []
    out["from"] = [[a.display_name, a.addr_spec] for a in frm]
    to = msg["To"].addresses if msg["To"] is not None else []
    out["to"] = [[a.display_name, a.addr_spec] for a in to]
    date = msg["Date"]
    out["date"] = date.datetime.isoformat() if date is not None and date.datetime else ""
    body = msg.get_body(preferencelist=("plain",))
    out["body_charset"] = body.get_content_charset() if body is not None else ""
    out["body"] = base64.b64encode(body.get_payload(decode=True)).decode() if body is not None else ""
    out["body_text"] = body.get_content() if body is not None else ""
    out["attachments"] = [{"filename": part.get_filename(), "content_type": part.get_content_type(),
                           "data": base64.b64encode(part.get_payload(decode=True)).decode()}
                          for part in msg.iter_attachments()]
    json.dump(out, sys.stdout, ensure_ascii=True)


async def serve(args):
    if os.environ.get("SMTP_TEST_DEBUG"):
        import logging
        logging.basicConfig(level=logging.DEBUG)
    from aiosmtpd.smtp import SMTP, AuthResult

    counter = {"msg": 0, "auth": 0}

    def write_json(stem, data):
        path = os.path.join(args.out, stem + ".json")
        with open(path + ".tmp", "w") as f:
            json.dump(data, f)
        os.replace(path + ".tmp", path)

    def encrypted(server):
        return server.transport.get_extra_info("ssl_object") is not None

    class Handler:
        async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
            if args.mode == "refuse-rcpt":
                return "550 5.1.1 Mailbox unavailable"
            envelope.rcpt_tos.append(address)
            return "250 OK"

        async def handle_DATA(self, server, session, envelope):
            if args.delay:
                await asyncio.sleep(args.delay)
            counter["msg"] += 1
            stem = "msg-%d" % counter["msg"]
            with open(os.path.join(args.out, stem + ".eml"), "wb") as f:
                f.write(envelope.original_content)
            write_json(stem, {"mail_from": envelope.mail_from, "rcpt_tos": envelope.rcpt_tos,
                              "tls": encrypted(server)})
            return "2500 x" if args.mode == "bad-final" else "250 2.0.0 Accepted"

    def authenticator(server, session, envelope, mechanism, auth_data):
        counter["auth"] += 1
        login = auth_data.login.decode("utf-8", "replace")
        password = auth_data.password.decode("utf-8", "replace")
        write_json("auth-%d" % counter["auth"], {"login": login, "password": password,
                                                  "tls": encrypted(server)})
        if login == args.user and password == args.password:
            return AuthResult(success=True)
        return AuthResult(success=False, handled=False, message="535 5.7.8 Authentication credentials invalid")

    class ClosingSMTP(SMTP):
        async def smtp_DATA(self, arg):
            await self.push("354 End data with <CR><LF>.<CR><LF>")
            await self._reader.read(64)
            self.transport.abort()

    context = None
    if args.cert:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(args.cert, args.key)

    loop = asyncio.get_running_loop()

    class Hostile(asyncio.Protocol):
        def connection_made(self, transport):
            self.task = asyncio.ensure_future(self.misbehave(transport))

        def connection_lost(self, exc):
            self.task.cancel()

        def data_received(self, data):
            if args.mode != "garbage-tls":
                return
            if data.upper().startswith(b"EHLO"):
                self.transport.write(b"250-hostile.test\r\n250 STARTTLS\r\n")
            elif data.upper().startswith(b"STARTTLS"):
                self.transport.write(b"220 Go ahead\r\n")
            else:
                self.transport.write(b"This is no TLS at all.\r\n" * 4)

        async def misbehave(self, transport):
            self.transport = transport
            if args.mode == "garbage-tls":
                transport.write(b"220 hostile.test ESMTP\r\n")
            elif args.mode == "oversize-line":
                transport.write(b"220 " + b"x" * 596 + b"\r\n")
            elif args.mode == "bad-code":
                transport.write(b"22x hostile.test ESMTP\r\n")
            elif args.mode == "trickle-greeting":
                for byte in b"220 hostile.test ESMTP slowly\r\n" * 100:
                    transport.write(bytes([byte]))
                    await asyncio.sleep(0.8)
            else:
                line = b"220-hostile.test\r\n" if args.mode == "endless-greeting" else b"x" * 64
                if args.mode == "endless-line":
                    transport.write(b"220 ")
                while not transport.is_closing():
                    transport.write(line * 256)
                    # Writes only as fast as the client reads.
                    while transport.get_write_buffer_size() > 65536 and not transport.is_closing():
                        await asyncio.sleep(0.01)
                    await asyncio.sleep(0)

    hostile = ("endless-greeting", "trickle-greeting", "endless-line", "oversize-line", "bad-code",
               "garbage-tls")
    if args.mode in hostile:
        server = await loop.create_server(Hostile, "127.0.0.1", 0)
    elif args.mode == "silent":
        class Silent(asyncio.Protocol):
            def connection_made(self, transport):
                transport.write(b"220 silent.test ESMTP\r\n")
        server = await loop.create_server(Silent, "127.0.0.1", 0)
    else:
        def factory():
            cls = ClosingSMTP if args.mode == "close-in-data" else SMTP
            starttls = context if args.mode in ("normal", "close-in-data", "refuse-rcpt", "bad-final") else None
            return cls(Handler(), hostname="test.invalid", decode_data=False,
                       tls_context=starttls, require_starttls=starttls is not None,
                       authenticator=authenticator, auth_required=bool(args.user),
                       auth_require_tls=args.mode not in ("plain", "tls"))
        server = await loop.create_server(factory, "127.0.0.1", 0,
                                          ssl=context if args.mode == "tls" else None)

    print("PORT %d" % server.sockets[0].getsockname()[1], flush=True)
    # Ends with its parent: standard input closes when the test goes away.
    await loop.run_in_executor(None, sys.stdin.read)
    server.close()


def client(args):
    import smtplib
    import time
    with open(args.file, "rb") as f:
        message = f.read()
    context = ssl.create_default_context(cafile=args.ca)
    for _ in sys.stdin:
        start = time.perf_counter()
        with smtplib.SMTP("127.0.0.1", args.port) as smtp:
            smtp.starttls(context=context)
            smtp.login(args.user, args.password)
            smtp.sendmail(args.sender, [args.recipient], message)
        print("%.9f" % (time.perf_counter() - start), flush=True)


def main():
    parser = argparse.ArgumentParser()
    sub = parser.add_subparsers(dest="command", required=True)
    c = sub.add_parser("certs")
    c.add_argument("folder")
    d = sub.add_parser("dump")
    d.add_argument("file")
    s = sub.add_parser("serve")
    s.add_argument("--out", required=True)
    s.add_argument("--cert")
    s.add_argument("--key")
    s.add_argument("--mode", default="normal")
    s.add_argument("--user", default="")
    s.add_argument("--password", default="")
    s.add_argument("--delay", type=float, default=0, help="seconds before accepting a message")
    k = sub.add_parser("client")
    for option in ("--ca", "--user", "--password", "--sender", "--recipient"):
        k.add_argument(option, required=True)
    k.add_argument("--port", type=int, required=True)
    k.add_argument("file")
    args = parser.parse_args()
    if args.command == "client":
        client(args)
    elif args.command == "certs":
        make_certs(args.folder)
    elif args.command == "dump":
        dump(args.file)
    else:
        asyncio.run(serve(args))
    sys.stdout.flush()
    os._exit(0)


if __name__ == "__main__":
    main()
