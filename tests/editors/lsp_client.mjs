// A language server client for the tests: starts `beresta-cli lsp`, frames
// messages, and waits for what comes back by its content, never by time.
import { spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');

export function cliPath() {
  const file = process.env.BERESTA_CLI || path.join(root, 'build/beresta-cli');
  if (!existsSync(file)) throw new Error(`${file} is missing: build it with tools/build.sh`);
  return file;
}

export function frame(message) {
  const body = Buffer.from(typeof message === 'string' ? message : JSON.stringify(message));
  return Buffer.concat([Buffer.from(`Content-Length: ${body.length}\r\n\r\n`), body]);
}

export class Client {
  // `t`, a test's context: the server is ended after the test, so that a
  // test that fails while the server waits does not wait for ever.
  constructor(t = null, args = ['lsp']) {
    this.child = spawn(cliPath(), args, { stdio: ['pipe', 'pipe', 'inherit'] });
    this.received = [];
    this.waiters = [];
    this.nextId = 1;
    this.buffer = Buffer.alloc(0);
    this.exited = new Promise((resolve) => this.child.on('exit', (code) => resolve(code)));
    if (t) t.after(() => this.child.kill());
    this.child.stdout.on('data', (chunk) => {
      this.buffer = Buffer.concat([this.buffer, chunk]);
      for (;;) {
        const end = this.buffer.indexOf('\r\n\r\n');
        if (end < 0) break;
        const length = Number(/Content-Length: (\d+)/.exec(this.buffer.subarray(0, end).toString())[1]);
        if (this.buffer.length < end + 4 + length) break;
        const body = this.buffer.subarray(end + 4, end + 4 + length).toString('utf8');
        this.buffer = this.buffer.subarray(end + 4 + length);
        this.received.push(JSON.parse(body));
        this.wake();
      }
    });
  }

  wake() {
    for (const w of [...this.waiters]) {
      const found = this.received.findIndex(w.match);
      if (found >= 0) {
        this.waiters.splice(this.waiters.indexOf(w), 1);
        w.resolve(this.received.splice(found, 1)[0]);
      }
    }
  }

  // The first message received (or yet to come) that matches; it is taken
  // from the list.
  waitFor(match) {
    return new Promise((resolve) => {
      this.waiters.push({ match, resolve });
      this.wake();
    });
  }

  // Writes raw bytes: one or more framed messages in a single write.
  write(bytes) {
    this.child.stdin.write(bytes);
  }

  notify(method, params) {
    this.write(frame({ jsonrpc: '2.0', method, params }));
  }

  // Sends a request; resolves to the whole response.
  request(method, params) {
    const id = this.nextId++;
    this.write(frame({ jsonrpc: '2.0', id, method, params }));
    return this.waitFor((m) => m.id === id && !m.method);
  }

  // The diagnostics of a document published next.
  diagnostics(uri) {
    return this.waitFor((m) => m.method === 'textDocument/publishDiagnostics' && m.params.uri === uri);
  }
}
