#include "cli/cli_output.h"

void CliOutput::Write(std::ostream& to, const std::string& text) {
  EndProgress();
  to << text;
  if (text.empty() || text.back() != '\n') to << '\n';
  to.flush();
}

void CliOutput::Result(const std::string& text, const Json& object) {
  // Identity characters and the like may hold any byte: never let one stop the line.
  if (json_) Write(out_, object.dump(-1, ' ', false, Json::error_handler_t::replace));
  else Write(out_, text);
}

void CliOutput::Text(const std::string& text) {
  if (!json_) Write(out_, text);
}

void CliOutput::Error(const std::string& text) { Write(err_, "korvex88-cli: " + text); }

void CliOutput::Progress(const std::string& text) {
  if (!progress_) return;
  // Back to the start of the line, the text, and the rest of the old line cleared.
  err_ << '\r' << text << "\033[K";
  err_.flush();
  progressShown_ = true;
}

void CliOutput::EndProgress() {
  if (!progressShown_) return;
  err_ << "\r\033[K";
  err_.flush();
  progressShown_ = false;
}
