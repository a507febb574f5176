// What the XML readers share: expat set up to stream with names stripped of their namespaces,
// ISO 8601 times, and the distance between two points on the Earth.
#pragma once

#include <expat.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "import/activity.h"
#include "import/libraries.h"

namespace rwc::import {

// A time as TCX and GPX files write it: 2022-07-16T16:08:25.000Z, or with an offset such as
// +02:00 (a time without either is taken as UTC, as both formats have it). Only a written offset
// tells the local time.
struct XmlTime {
  std::chrono::sys_seconds utc{};
  double fraction = 0;  // of a second, after utc
  std::optional<std::chrono::seconds> utc_offset;
  double Seconds() const { return static_cast<double>(utc.time_since_epoch().count()) + fraction; }
};
std::optional<XmlTime> ParseXmlTime(std::string_view text);

// A decimal number with nothing else but surrounding blanks.
std::optional<double> ParseNumber(std::string_view text);

// The distance in metres between two points given in degrees, along the great circle of a sphere
// with the Earth's mean radius.
double GreatCircleMetres(double lat1, double lon1, double lat2, double lon2);

// An expat parser whose element names arrive without their namespace: "Lap", not
// "http://www.garmin.com/xmlschemas/TrainingCenterDatabase/v2 Lap".
class XmlStream {
 public:
  XmlStream();
  ~XmlStream();
  XmlStream(const XmlStream&) = delete;
  XmlStream& operator=(const XmlStream&) = delete;

  // False when the XML is not well formed (or expat could not be loaded); Failure says why.
  bool Parse(std::span<const std::uint8_t> bytes, bool last);
  // Why the file named file_name is refused after Parse failed: cut short inside an element,
  // damaged where it breaks a rule of XML, or unreadable when expat could not be loaded.
  Refusal Failure(std::string file_name) const;

 protected:
  virtual void Open(std::string_view name, const char** attributes) = 0;
  virtual void Close(std::string_view name) = 0;
  // Text inside the element being read, when Collect() was asked for it.
  void Collect() {
    collecting_ = true;
    text_.clear();
  }
  std::string TakeText() {
    collecting_ = false;
    return std::move(text_);
  }
  static std::optional<std::string_view> Attribute(const char** attributes, std::string_view name);

 private:
  static std::string_view LocalName(const char* name);
  static void OnStart(void* self, const char* name, const char** attributes);
  static void OnEnd(void* self, const char* name);
  static void OnText(void* self, const char* text, int length);

  std::string unavailable_;  // why expat could not be loaded; set before expat_
  const Expat* expat_;
  XML_Parser parser_ = nullptr;
  bool collecting_ = false;
  std::string text_;
};

}  // namespace rwc::import
