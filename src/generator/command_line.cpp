// Parsing fracgen's arguments: options in either "--name value" or "--name=value" form.
#include "generator/command_line.hpp"

#include <charconv>
#include <cmath>
#include <optional>
#include <system_error>

#include "io/error.hpp"
#include "io/message_text.hpp"

namespace fracflow::generator {
namespace {

// Throws an Input error carrying the message; [[noreturn]] lets each check below call it without a
// return path after it.
[[noreturn]] void fail(const std::string& what) { throw Error(ErrorKind::Input, what); }

// Unsigned from_chars takes no sign, space or '+', and reports a value above 2^64 − 1 as out of
// range. The end-pointer test rejects trailing text: for "12x" parsing stops at 'x', so ptr is not
// at the end and the call fails.
std::uint64_t parseSeed(std::string_view text) {
  std::uint64_t value = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || ptr != text.data() + text.size()) {
    fail("--seed expects a whole number from 0 to 18446744073709551615, found '" +
         std::string(text) + "'");
  }
  return value;
}

// from_chars accepts "inf" and "nan", so isfinite is what rejects them; "1e400" fails with out of
// range; a leading '+' or a space fails because from_chars does not take it.
double parseReal(std::string_view option, std::string_view text) {
  double value = 0.0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || ptr != text.data() + text.size() ||
      !std::isfinite(value)) {
    fail(std::string(option) + " expects a number, found " + io::quotedToken(text));
  }
  return value;
}

}  // namespace

// Walks the arguments once; valueOf and --window advance i past the values they consume. Exact
// flags are tested before the generic '-' test, so only unmatched dash arguments are unknown.
// Cross-option rules are checked after the loop, so options may come in any order.
GeneratorSettings parseCommandLine(const std::vector<std::string_view>& arguments) {
  GeneratorSettings settings;
  bool haveFile = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    // The value of an option: after '=' or in the next argument.
    auto valueOf = [&](std::string_view name) -> std::optional<std::string_view> {
      if (argument == name) {
        if (i + 1 >= arguments.size()) fail(std::string(name) + " expects a value");
        return arguments[++i];
      }
      // Requires '=' right after the name, so "--seeds" does not match "--seed", while "--seed="
      // yields an empty value that the option's own check rejects.
      if (argument.size() > name.size() && argument.substr(0, name.size()) == name &&
          argument[name.size()] == '=') {
        return argument.substr(name.size() + 1);
      }
      return std::nullopt;
    };
    if (argument == "--help" || argument == "-h") {
      settings.help = true;
    } else if (argument == "--version") {
      settings.version = true;
    } else if (const auto seed = valueOf("--seed")) {
      settings.seed = parseSeed(*seed);
    } else if (const auto dir = valueOf("--output-dir")) {
      if (dir->empty()) fail("--output-dir expects a folder name");
      settings.outputDir = std::string(*dir);
    } else if (const auto traces = valueOf("--traces")) {
      if (traces->empty()) fail("--traces expects a file name");
      settings.traces = std::string(*traces);
    } else if (argument == "--window") {
      if (i + 4 >= arguments.size()) fail("--window expects four numbers: X0 Y0 WIDTH HEIGHT");
      std::array<double, 4> window{};
      for (double& value : window) value = parseReal("--window", arguments[++i]);
      // X0 and Y0 may be any finite number; a zero or negative WIDTH or HEIGHT fails.
      if (!(window[2] > 0.0 && window[3] > 0.0)) {
        fail("--window expects a positive WIDTH and HEIGHT");
      }
      settings.window = window;
    } else if (const auto snap = valueOf("--snap")) {
      settings.snap = parseReal("--snap", *snap);
      // Zero is allowed here, unlike --perm below.
      if (*settings.snap < 0.0) fail("--snap expects a distance of 0 or more");
    } else if (const auto perm = valueOf("--perm")) {
      settings.perm = parseReal("--perm", *perm);
      // The negated form also rejects exactly 0.
      if (!(*settings.perm > 0.0)) fail("--perm expects a permeability value above 0");
    } else if (const auto column = valueOf("--perm-column")) {
      if (column->empty()) fail("--perm-column expects a column name");
      settings.permColumn = std::string(*column);
    } else if (const auto layer = valueOf("--layer")) {
      if (layer->empty()) fail("--layer expects a layer name");
      settings.layer = std::string(*layer);
    } else if (argument == "--set-domain") {
      settings.setDomain = true;
    } else if (!argument.empty() && argument[0] == '-') {
      fail("unknown argument '" + std::string(argument) + "'");
    } else if (haveFile) {
      fail("only one parameter file can be given, found '" + settings.parameterFile + "' and '" +
           std::string(argument) + "'");
    } else {
      settings.parameterFile = std::string(argument);
      haveFile = true;
    }
  }
  // The optionals and empty strings mean "not given", so any trace-only option without --traces
  // fails, whatever its position.
  if (settings.traces.empty() &&
      (settings.window || settings.snap || settings.perm || !settings.permColumn.empty() ||
       !settings.layer.empty() || settings.setDomain)) {
    fail("--window, --snap, --perm, --perm-column, --layer and --set-domain go with --traces");
  }
  if (settings.perm && !settings.permColumn.empty()) {
    fail("--perm and --perm-column exclude each other");
  }
  return settings;
}

}  // namespace fracflow::generator
