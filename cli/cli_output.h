#pragma once
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

using Json = nlohmann::ordered_json;

// Where korvex88-cli's lines go: results to standard output, as text or as one JSON
// object a line; errors, and progress when standard error is a terminal, to standard
// error. Every line is handed on at once, so a pipe sees each result as it comes.
class CliOutput {
 public:
  CliOutput(std::ostream& out, std::ostream& err, bool json, bool progress)
      : out_(out), err_(err), json_(json), progress_(progress) {}

  bool json() const { return json_; }

  // One result: the text (one or more lines) or the object, as the output is set.
  void Result(const std::string& text, const Json& object);
  // Text for people only: left out of --json output.
  void Text(const std::string& text);
  // "korvex88-cli: text" on standard error.
  void Error(const std::string& text);
  // A progress line that the next one overwrites; nothing unless on a terminal.
  void Progress(const std::string& text);
  void EndProgress();
  // Standard output took a line only in part or not at all (its reader has gone).
  bool Lost() const { return out_.fail(); }

 private:
  void Write(std::ostream& to, const std::string& text);

  std::ostream& out_;
  std::ostream& err_;
  bool json_;
  bool progress_;
  bool progressShown_ = false;
};
