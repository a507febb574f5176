// What the XML readers share: expat streaming, times, numbers and distances on the Earth.
#include "import/xml_text.h"

#include <charconv>
#include <cmath>

namespace rwc::import {
namespace {

// Longer texts are none of the times and numbers read; they are cut here so that a hostile file
// cannot make one text grow without end.
constexpr std::size_t kLongestText = 80;
constexpr char kNamespaceSeparator = '\x01';

std::string_view Trim(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

bool Digits(std::string_view s, std::size_t at, std::size_t count, int& out) {
  if (at + count > s.size()) return false;
  int v = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
  }
  out = v;
  return true;
}

}  // namespace

std::optional<XmlTime> ParseXmlTime(std::string_view text) {
  const std::string_view s = Trim(text);
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (!Digits(s, 0, 4, year) || s.size() < 19 || s[4] != '-' || !Digits(s, 5, 2, month) ||
      s[7] != '-' || !Digits(s, 8, 2, day) || (s[10] != 'T' && s[10] != ' ') ||
      !Digits(s, 11, 2, hour) || s[13] != ':' || !Digits(s, 14, 2, minute) || s[16] != ':' ||
      !Digits(s, 17, 2, second)) {
    return std::nullopt;
  }
  const std::chrono::year_month_day date{std::chrono::year(year),
                                         std::chrono::month(static_cast<unsigned>(month)),
                                         std::chrono::day(static_cast<unsigned>(day))};
  if (!date.ok() || hour > 23 || minute > 59 || second > 60) return std::nullopt;
  XmlTime t;
  std::size_t at = 19;
  if (at < s.size() && s[at] == '.') {
    double scale = 0.1;
    for (++at; at < s.size() && s[at] >= '0' && s[at] <= '9'; ++at) {
      t.fraction += (s[at] - '0') * scale;
      scale /= 10;
    }
  }
  std::chrono::seconds offset{0};
  if (at < s.size() && s[at] == 'Z') {
    ++at;  // UTC, which says nothing of the local time
  } else if (at < s.size() && (s[at] == '+' || s[at] == '-')) {
    const int sign = s[at] == '-' ? -1 : 1;
    int oh = 0, om = 0;
    if (!Digits(s, at + 1, 2, oh)) return std::nullopt;
    at += 3;
    if (at < s.size() && s[at] == ':') ++at;
    if (!Digits(s, at, 2, om) || oh > 14 || om > 59) return std::nullopt;
    at += 2;
    offset = std::chrono::seconds(sign * (oh * 3600 + om * 60));
    t.utc_offset = offset;
  }
  if (at != s.size()) return std::nullopt;
  t.utc = std::chrono::sys_days(date) + std::chrono::hours(hour) + std::chrono::minutes(minute) +
          std::chrono::seconds(second) - offset;
  return t;
}

std::optional<double> ParseNumber(std::string_view text) {
  std::string_view s = Trim(text);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  double v = 0;
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || error != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) {
    return std::nullopt;
  }
  return v;
}

namespace {

constexpr double kPi = 3.14159265358979323846;

// Sine and cosine by their series on [-pi/4, pi/4], where the terms up to the 17th and 18th power
// leave less than 1e-16; larger angles are brought there by quarter turns. The programs load no
// maths library, and its sine cannot be linked in from the archive.
double SeriesSin(double x) {
  const double x2 = x * x;
  return x *
         (1 -
          x2 / 6 *
              (1 -
               x2 / 20 *
                   (1 - x2 / 42 *
                            (1 - x2 / 72 *
                                     (1 - x2 / 110 *
                                              (1 - x2 / 156 * (1 - x2 / 210 * (1 - x2 / 272))))))));
}
double SeriesCos(double x) {
  const double x2 = x * x;
  return 1 -
         x2 / 2 *
             (1 -
              x2 / 12 *
                  (1 -
                   x2 / 30 *
                       (1 -
                        x2 / 56 *
                            (1 - x2 / 90 *
                                     (1 - x2 / 132 *
                                              (1 - x2 / 182 * (1 - x2 / 240 * (1 - x2 / 306))))))));
}
// The quarter turns in x, to the nearest, and what is left of x after them.
long QuarterTurns(double x, double& rest) {
  const double turns = x / (kPi / 2);
  const long k = static_cast<long>(turns + (turns >= 0 ? 0.5 : -0.5));  // truncates: to the nearest
  rest = x - static_cast<double>(k) * (kPi / 2);
  return k;
}
double Sin(double x) {
  double r = 0;
  switch (QuarterTurns(x, r) & 3) {
    case 0:
      return SeriesSin(r);
    case 1:
      return SeriesCos(r);
    case 2:
      return -SeriesSin(r);
    default:
      return -SeriesCos(r);
  }
}
double Cos(double x) {
  return Sin(x + kPi / 2);
}

// The arc sine of x in [0, 1]: its series up to 1/2, and above that through
// asin x = pi/2 - 2 asin(sqrt((1 - x) / 2)).
double ArcSin(double x) {
  if (x > 0.5) return kPi / 2 - 2 * ArcSin(std::sqrt((1 - x) / 2));
  double term = x, sum = x;
  const double x2 = x * x;
  for (int n = 0; n < 60 && term > 1e-17 * sum; ++n) {
    term *= x2 * (2 * n + 1) * (2 * n + 1) / ((2 * n + 2) * (2 * n + 3));
    sum += term;
  }
  return sum;
}

}  // namespace

// The haversine formula on a sphere of the Earth's mean radius (6,371.0088 km). Track points lie
// metres apart, where the haversine keeps its precision (the spherical law of cosines does not),
// and the sphere's error against the ellipsoid, at most about 0.5 %, is well inside the tenth of
// a mile or kilometre that a posting keeps and the 2 % within which two recordings are taken for
// one activity. Vincenty's ellipsoid formula would gain little for that and can fail to converge.
double GreatCircleMetres(double lat1, double lon1, double lat2, double lon2) {
  constexpr double kEarthRadius = 6371008.8;
  constexpr double kRadians = kPi / 180;
  const double s_lat = Sin((lat2 - lat1) * kRadians / 2);
  const double s_lon = Sin((lon2 - lon1) * kRadians / 2);
  const double a = s_lat * s_lat + Cos(lat1 * kRadians) * Cos(lat2 * kRadians) * s_lon * s_lon;
  return 2 * kEarthRadius * ArcSin(std::sqrt(std::min(1.0, std::max(0.0, a))));
}

XmlStream::XmlStream() : expat_(LoadExpat(unavailable_)) {
  if (expat_ == nullptr) return;
  parser_ = expat_->parser_create_ns(nullptr, kNamespaceSeparator);
  if (parser_ == nullptr) return;
  expat_->set_user_data(parser_, this);
  expat_->set_element_handler(parser_, &XmlStream::OnStart, &XmlStream::OnEnd);
  expat_->set_character_data_handler(parser_, &XmlStream::OnText);
}

XmlStream::~XmlStream() {
  if (parser_ != nullptr) expat_->parser_free(parser_);
}

bool XmlStream::Parse(std::span<const std::uint8_t> bytes, bool last) {
  if (parser_ == nullptr) return false;
  // Pieces are cut to what expat's int length can take.
  constexpr std::size_t kPiece = 1 << 20;
  do {
    const std::size_t n = std::min(bytes.size(), kPiece);
    const bool final_piece = last && n == bytes.size();
    if (expat_->parse(parser_, reinterpret_cast<const char*>(bytes.data()), static_cast<int>(n),
                      final_piece ? 1 : 0) != XML_STATUS_OK) {
      return false;
    }
    bytes = bytes.subspan(n);
  } while (!bytes.empty());
  return true;
}

Refusal XmlStream::Failure(std::string file_name) const {
  if (expat_ == nullptr) {
    return {std::move(file_name), RefusalKind::kUnreadable, "could not be read: " + unavailable_};
  }
  if (parser_ == nullptr) {
    return {std::move(file_name), RefusalKind::kUnreadable,
            "could not be read: the XML reader could not start"};
  }
  const XML_Error code = expat_->get_error_code(parser_);
  if (code == XML_ERROR_NO_ELEMENTS || code == XML_ERROR_UNCLOSED_TOKEN ||
      code == XML_ERROR_PARTIAL_CHAR) {
    return {std::move(file_name), RefusalKind::kCut, "is cut short: it ends inside an element"};
  }
  return {std::move(file_name), RefusalKind::kDamaged,
          "is damaged: " + std::string(expat_->error_string(code)) + " at line " +
              std::to_string(expat_->get_current_line_number(parser_))};
}

std::optional<std::string_view> XmlStream::Attribute(const char** attributes,
                                                     std::string_view name) {
  for (; attributes[0] != nullptr; attributes += 2) {
    if (LocalName(attributes[0]) == name) return std::string_view(attributes[1]);
  }
  return std::nullopt;
}

std::string_view XmlStream::LocalName(const char* name) {
  std::string_view s(name);
  const auto at = s.rfind(kNamespaceSeparator);
  return at == std::string_view::npos ? s : s.substr(at + 1);
}

void XmlStream::OnStart(void* self, const char* name, const char** attributes) {
  auto* stream = static_cast<XmlStream*>(self);
  stream->collecting_ = false;
  stream->Open(LocalName(name), attributes);
}

void XmlStream::OnEnd(void* self, const char* name) {
  static_cast<XmlStream*>(self)->Close(LocalName(name));
}

void XmlStream::OnText(void* self, const char* text, int length) {
  auto* stream = static_cast<XmlStream*>(self);
  if (!stream->collecting_ || length <= 0) return;
  const std::size_t room = kLongestText + 1 - std::min(stream->text_.size(), kLongestText + 1);
  stream->text_.append(text, std::min(static_cast<std::size_t>(length), room));
}

}  // namespace rwc::import
