// The parameter file reader. A value is the first token of its line, ending at white space;
// the whole token must be a number of the field's type (an int field may carry a fraction,
// which is dropped: "2.5" reads 2). Every malformed line is reported with the token found.
// The switches are written 1 (on) or 2 (off); they are read as those integers, which the
// validation checks, and only then become on/off values.
#include "options/parameter_file.hpp"

#include <array>
#include <cctype>
#include <charconv>
#include <limits>
#include <system_error>
#include <vector>

#include "io/error.hpp"
#include "io/input_file.hpp"
#include "io/message_text.hpp"

namespace fracflow::options {
namespace {

// Separator lines take a line number, but their content is never read.
enum class Kind { Int, Double, Separator };

struct LineLayout {
  const char* name;
  Kind kind;
  // Exactly one of the two field pointers is set, matching kind; a separator has neither.
  int* intField = nullptr;
  double* doubleField = nullptr;
};

LineLayout intLine(const char* name, int& field) { return {name, Kind::Int, &field, nullptr}; }
LineLayout doubleLine(const char* name, double& field) {
  return {name, Kind::Double, nullptr, &field};
}
LineLayout separator() { return {"separator", Kind::Separator}; }

// The switch lines in file order, with the field each one sets.
struct SwitchLine {
  const char* name;
  // Pointer to member, applied to file.options once the raw switch values have been read.
  Switch RunOptions::*field;
};
constexpr std::array<SwitchLine, kSwitchCount> kSwitchLines = {{
    {"sink", &RunOptions::sink},
    {"ntwrk", &RunOptions::ntwrk},
    {"dfncp", &RunOptions::dfncp},
    {"dfnfl", &RunOptions::dfnfl},
    {"bbone", &RunOptions::bbone},
    {"dfndt", &RunOptions::dfndt},
    {"dfntr", &RunOptions::dfntr},
    {"grdcp", &RunOptions::grdcp},
    {"grdfl", &RunOptions::grdfl},
    {"grddt", &RunOptions::grddt},
    {"grdtr", &RunOptions::grdtr},
}};

// A switch is read as an int into switchValues, not into its Switch field, so the validation can
// still see values other than 1 and 2.
LineLayout switchLine(std::size_t index, ParameterFile& file) {
  return intLine(kSwitchLines[index].name, file.switchValues[index]);
}

// The 66 lines of the file, in order, bound to the fields of the options and to the raw
// switch values.
std::vector<LineLayout> fileLayout(ParameterFile& file) {
  // The layout holds pointers into file, so it is usable only while that object lives and stays
  // where it is.
  RunOptions& o = file.options;
  std::vector<LineLayout> lines = {
      doubleLine("domainL", o.domainL),
      doubleLine("domainW", o.domainW),
      intLine("cellx", o.cellx),
      intLine("celly", o.celly),
      intLine("scellx", o.scellx),
      intLine("ecellx", o.ecellx),
      intLine("scelly", o.scelly),
      intLine("ecelly", o.ecelly),
      intLine("totalparticles", o.totalparticles),
      intLine("bcsize", o.bcsize),
      intLine("bcstep", o.bcstep),
      intLine("numberruns", o.numberruns),
      intLine("meet_fracs", o.meet_fracs),
      doubleLine("fracDen", o.fracDen),
  };
  // Each of the three fracture sets takes eight lines: a separator, then its seven values in this
  // order.
  static constexpr std::array<std::array<const char*, 7>, 3> kSetNames = {{
      {"prob1", "minFracL1", "alpha1", "kappa1", "thetaMean1", "perMean1", "perDev1"},
      {"prob2", "minFracL2", "alpha2", "kappa2", "thetaMean2", "perMean2", "perDev2"},
      {"prob3", "minFracL3", "alpha3", "kappa3", "thetaMean3", "perMean3", "perDev3"},
  }};
  for (std::size_t s = 0; s < 3; ++s) {
    FractureSet& set = o.sets[s];
    const auto& names = kSetNames[s];
    lines.push_back(separator());
    lines.push_back(doubleLine(names[0], set.prob));
    lines.push_back(doubleLine(names[1], set.minFracL));
    lines.push_back(doubleLine(names[2], set.alpha));
    lines.push_back(doubleLine(names[3], set.kappa));
    lines.push_back(doubleLine(names[4], set.thetaMean));
    lines.push_back(doubleLine(names[5], set.perMean));
    lines.push_back(doubleLine(names[6], set.perDev));
  }
  // These lines are appended after the per-set lines, giving 14 + 3 × 8 + 28 = 66 lines.
  const std::vector<LineLayout> rest = {
      separator(),
      doubleLine("tf1", o.tf1),
      doubleLine("tf2", o.tf2),
      doubleLine("rf1", o.rf1),
      doubleLine("rf2", o.rf2),
      doubleLine("bf1", o.bf1),
      doubleLine("bf2", o.bf2),
      doubleLine("lf1", o.lf1),
      doubleLine("lf2", o.lf2),
      separator(),
      switchLine(0, file),
      doubleLine("sinkLocX", o.sinkLocX),
      doubleLine("sinkLocY", o.sinkLocY),
      doubleLine("sinkRad", o.sinkRad),
      doubleLine("sinkFlux", o.sinkFlux),
      switchLine(1, file),
      switchLine(2, file),
      switchLine(3, file),
      switchLine(4, file),
      switchLine(5, file),
      switchLine(6, file),
      switchLine(7, file),
      switchLine(8, file),
      switchLine(9, file),
      switchLine(10, file),
      separator(),
      intLine("maxit", o.maxit),
      doubleLine("tol", o.tol),
  };
  lines.insert(lines.end(), rest.begin(), rest.end());
  return lines;
}

// Splits text into lines; a final line break does not start another line, CRLF reads as LF.
std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // Only one trailing carriage return is removed, so a line holding just "\r" becomes empty.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    // Past the last break, start reaches text.size() and the loop ends. With "a\nb\n" the lines
    // are a and b, with no third empty one.
    start = end + 1;
  }
  return lines;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

std::size_t skipBlanks(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && isSpace(line[i])) ++i;
  return i;
}

// The value of a line: its first token, which ends at white space or the end of the line.
std::string_view valueToken(std::string_view line) {
  // Leading white space is skipped, and anything after the first token, such as a trailing label,
  // is ignored.
  const std::string_view rest = line.substr(skipBlanks(line));
  std::size_t end = 0;
  while (end < rest.size() && !isSpace(rest[end])) ++end;
  return rest.substr(0, end);
}

enum class Problem { None, NotANumber, OutOfRange };

// An int field's token: a sign, digits, and optionally a point with more digits, whose
// fraction is dropped as formatted extraction drops it ("2.5" reads 2).
Problem readInt(std::string_view token, int& out) {
  std::size_t i = 0;
  bool negative = false;
  // The sign is consumed here and applied after conversion, because from_chars for integers does
  // not accept a leading plus.
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) negative = token[i++] == '-';
  const std::size_t digitsStart = i;
  while (i < token.size() && isDigit(token[i])) ++i;
  const std::size_t digitsEnd = i;
  // At least one digit must come before any point, so ".5" and "-" are not numbers.
  if (digitsEnd == digitsStart) return Problem::NotANumber;
  if (i < token.size() && token[i] == '.') {
    ++i;
    while (i < token.size() && isDigit(token[i])) ++i;
  }
  // Anything left over, such as "2x" or "1e3", makes the whole token invalid.
  if (i != token.size()) return Problem::NotANumber;
  long long value = 0;
  // Only the integer digits are converted, into a long long. For "-2.5" that is "2", which is then
  // negated to -2.
  const auto [ptr, ec] =
      std::from_chars(token.data() + digitsStart, token.data() + digitsEnd, value);
  // Digits too many even for a long long are reported as out of range, not as malformed.
  if (ec == std::errc::result_out_of_range) return Problem::OutOfRange;
  if (ec != std::errc() || ptr != token.data() + digitsEnd) return Problem::NotANumber;
  if (negative) value = -value;
  // The int range check comes after the sign is applied. With a 32-bit int, "-2147483648" is
  // accepted while "2147483648" is not.
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
    return Problem::OutOfRange;
  }
  out = static_cast<int>(value);
  return Problem::None;
}

// A real field's token: a sign, digits with an optional point, an optional exponent.
Problem readDouble(std::string_view token, double& out) {
  std::size_t i = 0;
  bool negative = false;
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) negative = token[i++] == '-';
  // Conversion starts after the sign, which is applied by hand at the end, because from_chars does
  // not take a leading plus.
  const std::size_t mantissaStart = i;
  std::size_t digits = 0;
  while (i < token.size() && isDigit(token[i])) ++i, ++digits;
  if (i < token.size() && token[i] == '.') {
    ++i;
    while (i < token.size() && isDigit(token[i])) ++i, ++digits;
  }
  if (digits == 0) return Problem::NotANumber;
  if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
    ++i;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
    const std::size_t exponentStart = i;
    while (i < token.size() && isDigit(token[i])) ++i;
    // An exponent mark needs at least one digit, so "1e" and "1e+" are rejected.
    if (i == exponentStart) return Problem::NotANumber;
  }
  // This hand check limits the token to decimal syntax, because from_chars alone would also accept
  // forms such as inf and nan.
  if (i != token.size()) return Problem::NotANumber;
  double value = 0.0;
  const auto [ptr, ec] = std::from_chars(token.data() + mantissaStart, token.data() + i, value,
                                         std::chars_format::general);
  // Values beyond the range of double, such as "1e999", are out of range.
  if (ec == std::errc::result_out_of_range) return Problem::OutOfRange;
  if (ec != std::errc() || ptr != token.data() + i) return Problem::NotANumber;
  out = negative ? -value : value;
  return Problem::None;
}

[[noreturn]] void fail(std::string_view fileName, int lineNumber, const char* field,
                       std::string_view what) {
  // The message reads file:line: field: what, where line is the 1-based line of the parameter
  // file.
  std::string message(fileName);
  message += ':';
  message += std::to_string(lineNumber);
  message += ": ";
  message += field;
  message += ": ";
  message += what;
  throw Error(ErrorKind::Input, message);
}

// The message of a value that could not be read.
std::string valueProblem(Problem problem, Kind kind, std::string_view token) {
  const bool isInt = kind == Kind::Int;
  if (problem == Problem::OutOfRange) {
    return std::string(isInt ? "integer" : "number") + " out of range, found " +
           io::quotedToken(token);
  }
  // A blank line yields an empty token, which is named as an empty line rather than shown as empty
  // quotes.
  return std::string(isInt ? "expected an integer" : "expected a number") + ", found " +
         (token.empty() ? std::string("an empty line") : io::quotedToken(token));
}

}  // namespace

ParameterFile parseParameterFile(std::string_view text, std::string_view fileName) {
  ParameterFile file;
  // The layout is bound to this local file, which the parse fills in through the layout's pointers
  // and then returns.
  const std::vector<LineLayout> layout = fileLayout(file);
  // A leading byte order mark is dropped so that the first value is read as a number.
  if (text.substr(0, io::kByteOrderMark.size()) == io::kByteOrderMark) {
    text.remove_prefix(io::kByteOrderMark.size());
  }
  const std::vector<std::string_view> lines = splitLines(text);
  // The layout drives the loop: lines after the 66th are never looked at, and a file with too few
  // lines fails at the first missing one.
  for (std::size_t index = 0; index < layout.size(); ++index) {
    const LineLayout& field = layout[index];
    const int lineNumber = static_cast<int>(index) + 1;
    // A missing separator is also an error, so a file must have all 66 lines.
    if (index >= lines.size()) {
      fail(fileName, lineNumber, field.name,
           field.kind == Kind::Separator ? "missing separator line, the file ends before it"
                                         : "expected a number, the file ends before this line");
    }
    if (field.kind == Kind::Separator) continue;
    const std::string_view token = valueToken(lines[index]);
    // Each reader stores into its field only when it returns None.
    const Problem problem = field.kind == Kind::Int ? readInt(token, *field.intField)
                                                    : readDouble(token, *field.doubleField);
    if (problem != Problem::None) {
      fail(fileName, lineNumber, field.name, valueProblem(problem, field.kind, token));
    }
  }
  // On exactly when the line holds 1; the validation rejects anything but 1 and 2.
  for (std::size_t index = 0; index < kSwitchCount; ++index) {
    file.options.*kSwitchLines[index].field =
        file.switchValues[index] == 1 ? Switch::On : Switch::Off;
  }
  return file;
}

std::vector<std::string_view> parameterLineNames() {
  // This throwaway object only gives the layout fields to bind to; only the names are used.
  ParameterFile unused;
  std::vector<std::string_view> names;
  for (const LineLayout& line : fileLayout(unused)) names.emplace_back(line.name);
  return names;
}

// Returns the 1-based line of a value field by name, counting separators, so "domainL" gives 1 and
// "tol" gives 66. A separator or an unknown name gives 0.
int parameterLine(std::string_view field) {
  ParameterFile unused;
  const std::vector<LineLayout> layout = fileLayout(unused);
  for (std::size_t index = 0; index < layout.size(); ++index) {
    if (layout[index].kind != Kind::Separator && field == layout[index].name) {
      return static_cast<int>(index) + 1;
    }
  }
  return 0;
}

std::optional<ParameterFile> readParameterFile(const std::string& path, std::string* reason) {
  // The file's whole text is read at once; when that fails, the reason is passed out and no parse
  // is attempted.
  const io::InputText input = io::readInputFile(path);
  if (!input.text) {
    if (reason != nullptr) *reason = input.reason;
    return std::nullopt;
  }
  return parseParameterFile(*input.text, path);
}

std::optional<std::string_view> validationMessage(const ParameterFile& file) {
  // Every switch is checked for values above 2 before any is checked below 1, so a file with both
  // problems reports the first message.
  for (const int s : file.switchValues) {
    if (s > 2) return "One or more of the ouput options are more than 2, please correct";
  }
  for (const int s : file.switchValues) {
    if (s < 1) return "One or more of the ouput options are less than 1, please correct";
  }
  // Only the upper bound of numberruns is checked here.
  if (file.options.numberruns > 100)
    return "Number of monteCarlo realizations cannot be more than 100";
  return std::nullopt;
}

void deriveCellSizes(RunOptions& options) {
  // Cell size is the domain extent divided by the cell count: domainL 100 with cellx 50 gives 2.
  options.cellSizeX = options.domainL / static_cast<double>(options.cellx);
  options.cellSizeY = options.domainW / static_cast<double>(options.celly);
}

}  // namespace fracflow::options
