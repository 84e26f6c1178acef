// quiltora-completion: prints the bash completion of quiltora, made from the
// program's own lists (the options of --help, the symmetry catalogue, the
// blend modes), so that the completion cannot fall behind the program.
#include <cctype>
#include <cstdio>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue.h"
#include "options.h"

namespace {

struct OptionName {
  std::string name;  // "--symmetry" or "-s"
  bool takesValue;
};

// Every option --help lists, long and short, in its order.
std::vector<OptionName> OptionsOfUsage() {
  std::vector<OptionName> options;
  const std::regex line(R"(^  (?:(-[A-Za-z]), )?\s*(--[a-z][a-z-]*)(=?))");
  std::istringstream usage(quiltora_cli::UsageText());
  for (std::string text; std::getline(usage, text);) {
    std::smatch match;
    if (!std::regex_search(text, match, line)) continue;
    const bool takesValue = match[3].length() > 0;
    if (match[1].matched) options.push_back({match[1], takesValue});
    options.push_back({match[2], takesValue});
  }
  return options;
}

// "Hither & Yon" as typed on a command line: "hither-and-yon".
std::string CommandLineName(const std::string& name) {
  std::string out;
  for (char c : name) {
    if (c == '&') out += "and";
    else if (std::isalnum(static_cast<unsigned char>(c))) out += char(std::tolower(static_cast<unsigned char>(c)));
    else if (!out.empty() && out.back() != '-') out += '-';
  }
  std::string squeezed;
  for (char c : out)
    if (!(c == '-' && !squeezed.empty() && squeezed.back() == '-')) squeezed += c;
  return squeezed;
}

// The options of "quiltora inspect"; scripts/package checks them against its usage line.
constexpr const char* kInspectOptions[] = {"--json", "--overlay=", "--expect=", "--tile="};

std::string Join(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& word : words) out += (out.empty() ? "" : " ") + word;
  return out;
}

}  // namespace

int main() {
  std::vector<std::string> flags, valued, symmetries, groups, blends;
  for (const OptionName& option : OptionsOfUsage()) (option.takesValue ? valued : flags).push_back(option.name);
  for (const quiltora::SymmetryInfo& info : quiltora::kSymmetries) {
    const std::string name = CommandLineName(info.name);
    if (quiltora_cli::FindSymmetry(name) != info.number) {
      std::fprintf(stderr, "quiltora-completion: '%s' does not name symmetry %d\n", name.c_str(), info.number);
      return 1;
    }
    symmetries.push_back(name);
    groups.push_back(info.planeGroup);
  }
  for (int32_t mode = 1; mode <= quiltora_cli::kBlendModeCount; ++mode) {
    std::string name = quiltora_cli::BlendModeName(mode);
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (quiltora_cli::FindBlendMode(name) != mode) {
      std::fprintf(stderr, "quiltora-completion: '%s' does not name blend mode %d\n", name.c_str(), mode);
      return 1;
    }
    blends.push_back(name);
  }
  if (flags.empty() || valued.empty()) {
    std::fprintf(stderr, "quiltora-completion: no options found in the usage text\n");
    return 1;
  }
  std::vector<std::string> offered = flags;
  std::string valueCases;
  for (const std::string& option : valued) {
    if (option.rfind("--", 0) == 0) offered.push_back(option + "=");
    valueCases += (valueCases.empty() ? "" : "|") + option;
  }

  std::printf(R"(# bash completion for quiltora: options, symmetry names, blend modes and files.
# Written by quiltora-completion from the program's own lists.

_quiltora_reply() { mapfile -t COMPREPLY < <(compgen "$@"); }

_quiltora() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=""
  ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
  # "--blend=mu" reaches a completion as "--blend" "=" "mu".
  if [[ $cur == "=" ]]; then
    cur=""
  elif [[ $prev == "=" ]] && ((COMP_CWORD > 1)); then
    prev=${COMP_WORDS[COMP_CWORD - 2]}
  fi
  if [[ ${COMP_WORDS[1]-} == inspect ]] && ((COMP_CWORD > 1)); then
    case $prev in
      --expect) _quiltora_reply -W "%s" -- "$cur"; return ;;
      --overlay|--tile) _quiltora_reply -f -- "$cur"; compopt -o filenames 2>/dev/null; return ;;
    esac
    if [[ $cur == -* ]]; then
      _quiltora_reply -W "%s" -- "$cur"
      [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == *= ]] && compopt -o nospace 2>/dev/null
      return
    fi
    _quiltora_reply -f -- "$cur"
    compopt -o filenames 2>/dev/null
    return
  fi
  case $prev in
    -s|--symmetry) _quiltora_reply -W "%s" -- "$cur"; return ;;
    --blend) _quiltora_reply -W "%s" -- "$cur"; return ;;
    --mode) _quiltora_reply -W "gray rgb cmyk" -- "$cur"; return ;;
    --source|--settings|--save-settings|--tile|--plugin)
      _quiltora_reply -f -- "$cur"; compopt -o filenames 2>/dev/null; return ;;
    %s) COMPREPLY=(); return ;;
  esac
  if [[ $cur == -* ]]; then
    _quiltora_reply -W "%s" -- "$cur"
    [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == *= ]] && compopt -o nospace 2>/dev/null
    return
  fi
  _quiltora_reply -f -- "$cur"
  ((COMP_CWORD == 1)) && [[ inspect == "$cur"* ]] && COMPREPLY+=(inspect)
  compopt -o filenames 2>/dev/null
}
complete -F _quiltora quiltora
)",
              Join(groups).c_str(), Join(std::vector<std::string>(std::begin(kInspectOptions), std::end(kInspectOptions))).c_str(),
              Join(symmetries).c_str(), Join(blends).c_str(), valueCases.c_str(), Join(offered).c_str());
  return 0;
}
