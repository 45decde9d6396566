"""A loopback SMTP server for the mail tests.

Writes each accepted message as <n>.eml (the DATA bytes) and <n>.json (the
envelope and the login used) into the output folder; prints "PORT <n>" once
it listens. AUTH LOGIN accepts only the given user and password.
"""
import argparse
import asyncio
import base64
import email
import email.policy
import json
import os
import ssl
import sys

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


class Sink:
    def __init__(self, outdir):
        self.outdir = outdir
        self.count = 0

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        base = os.path.join(self.outdir, str(self.count))
        with open(base + ".eml", "wb") as f:
            f.write(envelope.original_content)
        login = session.auth_data.login.decode() if session.auth_data else ""
        with open(base + ".json", "w") as f:
            json.dump({"mail_from": envelope.mail_from, "rcpt_tos": envelope.rcpt_tos,
                       "login": login, "tls": server.transport.get_extra_info("ssl_object") is not None,
                       "peer_port": session.peer[1],
                       "parts": describe(email.message_from_bytes(
                           envelope.original_content, policy=email.policy.default))}, f)
        return "250 OK"


def describe(part):
    """The MIME tree as a list: [type, decoded payload or child list, file name]."""
    if part.is_multipart():
        return [part.get_content_type(), [describe(p) for p in part.iter_parts()], None]
    payload = part.get_payload(decode=True) or b""
    return [part.get_content_type(), base64.b64encode(payload).decode(), part.get_filename()]


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--mode", choices=["plain", "starttls", "implicit"], default="plain")
    p.add_argument("--cert")
    p.add_argument("--key")
    p.add_argument("--user", default="")
    p.add_argument("--password", default="")
    p.add_argument("--outdir", required=True)
    a = p.parse_args()

    ctx = None
    if a.mode != "plain":
        ctx = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        ctx.load_cert_chain(a.cert, a.key)

    def authenticator(server, session, envelope, mechanism, data):
        with open(os.path.join(a.outdir, "auth.log"), "a") as f:
            f.write("%s tls=%s\n" % (
                mechanism, server.transport.get_extra_info("ssl_object") is not None))
        ok = (isinstance(data, LoginPassword) and data.login.decode() == a.user
              and data.password.decode() == a.password)
        return AuthResult(success=ok, handled=False, auth_data=data if ok else None)

    sink = Sink(a.outdir)

    def factory():
        return SMTP(sink, hostname="sink.test", authenticator=authenticator,
                    auth_require_tls=False, auth_exclude_mechanism=["PLAIN"],
                    tls_context=ctx if a.mode == "starttls" else None)

    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)
    server = loop.run_until_complete(loop.create_server(
        factory, "127.0.0.1", 0, ssl=ctx if a.mode == "implicit" else None))
    print("PORT", server.sockets[0].getsockname()[1], flush=True)
    loop.run_forever()


if __name__ == "__main__":
    sys.exit(main())
