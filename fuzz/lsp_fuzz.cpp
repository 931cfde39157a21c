// Feeds arbitrary documents and messages to the language server. Every
// message gets an answer or is dropped; nothing else (a crash, a hang, a
// sanitizer report) may happen.
//
// The input is cut at bytes 0x01: the first field is a quest opened as a
// document (its bytes read as UTF-8, bad ones replaced), each further field
// is sent as a message's content, and its first bytes also pick a place
// where every request of the server is asked.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "cli/lsp_server.h"

namespace {

using nlohmann::json;

const char* const kRequests[] = {
    "textDocument/definition", "textDocument/references",          "textDocument/prepareRename",
    "textDocument/rename",     "textDocument/documentSymbol",      "textDocument/completion",
    "textDocument/hover",      "textDocument/semanticTokens/full",
};

std::string Message(const json& message) {
  return message.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  std::string_view data(reinterpret_cast<const char*>(bytes), size);
  beresta::LspServer server;
  server.Receive(R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{}})");
  const std::size_t cut = data.find('\x01');
  const std::string text(data.substr(0, cut));
  const json uri = "untitled:fuzz";
  server.Receive(Message({{"jsonrpc", "2.0"},
                          {"method", "textDocument/didOpen"},
                          {"params", {{"textDocument", {{"uri", uri}, {"text", text}}}}}}));
  server.Idle();
  int id = 1;
  while (cut != std::string_view::npos && !data.empty()) {
    data.remove_prefix(std::min(data.size(), data.find('\x01') + 1));
    const std::size_t next = data.find('\x01');
    const std::string field(data.substr(0, next));
    server.Receive(field);
    const auto at = [&](std::size_t i) {
      return i < field.size() ? static_cast<unsigned char>(field[i]) : 0u;
    };
    const json position = {{"line", at(0) % 16}, {"character", at(1) % 64}};
    for (const char* method : kRequests)
      server.Receive(Message({{"jsonrpc", "2.0"},
                              {"id", id++},
                              {"method", method},
                              {"params",
                               {{"textDocument", {{"uri", uri}}},
                                {"position", position},
                                {"newName", field.substr(0, 8)},
                                {"context", {{"includeDeclaration", true}}}}}}));
    server.Receive(
        Message({{"jsonrpc", "2.0"},
                 {"method", "textDocument/didChange"},
                 {"params",
                  {{"textDocument", {{"uri", uri}, {"version", id}}},
                   {"contentChanges",
                    {{{"range", {{"start", position}, {"end", position}}},
                      {"text", field.substr(std::min<std::size_t>(2, field.size()), 16)}}}}}}}));
    server.Idle();
    server.TakeOutgoing();
    if (next == std::string_view::npos) break;
  }
  return 0;
}
