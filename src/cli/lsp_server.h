// `beresta-cli lsp`: a language server for quests on standard input and
// output. It answers each request as it comes and checks the documents that
// changed once no further message waits, so a burst of edits is checked
// once.
#pragma once

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "cli/lsp_document.h"

namespace beresta {

class LspServer {
 public:
  // The diagnostics are worded in the language, or in the one the client's
  // initialize names.
  explicit LspServer(Language language = Language::kEnglish) : language_(language) {}

  // Handles the content of one message.
  void Receive(const std::string& body);
  // A message whose frame could not be read.
  void ReceiveBadFrame(const std::string& error);
  // No message waits: publishes what check finds in the documents changed
  // since the last time.
  void Idle();

  // The messages to send, in order; emptied by the call.
  std::vector<nlohmann::json> TakeOutgoing();
  // Set by the exit notification: the process's status.
  std::optional<int> exit_status() const { return exit_status_; }

 private:
  void Request(const nlohmann::json& id, const std::string& method, const nlohmann::json& params);
  void Notification(const std::string& method, const nlohmann::json& params);
  void Error(const nlohmann::json& id, int code, const std::string& message);
  void Publish(const std::string& uri, std::optional<long long> version);

  LspDocument* Document(const nlohmann::json& params);
  nlohmann::json Definition(const nlohmann::json& params);
  nlohmann::json References(const nlohmann::json& params);
  nlohmann::json PrepareRename(const nlohmann::json& params);
  nlohmann::json Rename(const nlohmann::json& params);
  nlohmann::json Symbols(const nlohmann::json& params);
  nlohmann::json Completion(const nlohmann::json& params);
  nlohmann::json Hover(const nlohmann::json& params);
  nlohmann::json SemanticTokens(const nlohmann::json& params);

  Language language_;
  bool initialized_ = false, shut_down_ = false;
  std::optional<int> exit_status_;
  std::map<std::string, std::unique_ptr<LspDocument>> documents_;
  std::map<std::string, std::optional<long long>> unpublished_;  // uri, version
  std::vector<nlohmann::json> outgoing_;
};

// Serves the protocol on the descriptor and the stream until exit or the
// end of the input; returns the exit status.
int RunLanguageServer(int in_fd, std::ostream& out, Language language = Language::kEnglish);

// lsp [--stdio]: the server on standard input and output ("--stdio" is
// what clients add to name that channel).
int RunLsp(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           Language language = Language::kEnglish);

// The path of a file URI (percent escapes decoded); empty for another URI.
std::string PathOfUri(const std::string& uri);

}  // namespace beresta
