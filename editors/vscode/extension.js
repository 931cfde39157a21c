// Starts `beresta-cli lsp` for the quests open in the editor.
const vscode = require('vscode');
const { LanguageClient } = require('vscode-languageclient/node');

let client;

function activate(context) {
  const command = vscode.workspace.getConfiguration('beresta').get('serverPath') || 'beresta-cli';
  const server = { command, args: ['lsp'] };
  client = new LanguageClient(
    'beresta',
    'Beresta',
    { run: server, debug: server },
    {
      documentSelector: [
        { scheme: 'file', language: 'beresta' },
        { scheme: 'untitled', language: 'beresta' },
      ],
    },
  );
  context.subscriptions.push(client);
  return client.start();
}

function deactivate() {
  return client ? client.stop() : undefined;
}

module.exports = { activate, deactivate };
