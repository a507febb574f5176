// Writes small FIT files for the tests and the benchmarks: definitions, data messages with
// normal or compressed-timestamp headers, developer fields, either byte order, either header size.
#pragma once

#include <cstdint>
#include <vector>

namespace rwc::import::testing {

struct FieldLayout {
  std::uint8_t number;
  std::uint8_t size;
  std::uint8_t base;  // 0x00 enum, 0x84 uint16, 0x86 uint32, 0x8C uint32z, 0x0D byte, ...
};

class FitBuilder {
 public:
  explicit FitBuilder(bool big_endian = false, std::size_t header_size = 14)
      : big_endian_(big_endian), header_size_(header_size) {}

  // A definition of local message local as global, with developer fields of the sizes given.
  FitBuilder& Define(std::uint8_t local, std::uint16_t global, std::vector<FieldLayout> fields,
                     std::vector<std::uint8_t> developer_sizes = {}) {
    data_.push_back(static_cast<std::uint8_t>(0x40 | (developer_sizes.empty() ? 0 : 0x20) | local));
    data_.push_back(0);
    data_.push_back(big_endian_ ? 1 : 0);
    Put(global, 2);
    data_.push_back(static_cast<std::uint8_t>(fields.size()));
    for (const FieldLayout& f : fields) data_.insert(data_.end(), {f.number, f.size, f.base});
    if (!developer_sizes.empty()) {
      data_.push_back(static_cast<std::uint8_t>(developer_sizes.size()));
      for (std::size_t i = 0; i < developer_sizes.size(); ++i) {
        data_.insert(data_.end(), {static_cast<std::uint8_t>(i), developer_sizes[i], 0});
      }
    }
    layouts_[local] = {std::move(fields), std::move(developer_sizes)};
    return *this;
  }

  // A data message: one value for each field, in the definition's order; developer fields are
  // filled with 0x5A.
  FitBuilder& Data(std::uint8_t local, const std::vector<std::uint64_t>& values) {
    data_.push_back(local);
    return Values(local, values);
  }

  // A data message with a compressed-timestamp header (local 0 to 3, offset 0 to 31).
  FitBuilder& Compressed(std::uint8_t local, std::uint8_t offset,
                         const std::vector<std::uint64_t>& values) {
    data_.push_back(static_cast<std::uint8_t>(0x80 | local << 5 | (offset & 0x1F)));
    return Values(local, values);
  }

  // The whole file: header, messages and check sum.
  std::vector<std::uint8_t> File() const {
    std::vector<std::uint8_t> file;
    file.push_back(static_cast<std::uint8_t>(header_size_));
    file.push_back(0x20);  // protocol 2.0
    file.push_back(0x08);  // profile version, little-endian
    file.push_back(0x08);
    const auto size = static_cast<std::uint32_t>(data_.size());
    for (int i = 0; i < 4; ++i) file.push_back(static_cast<std::uint8_t>(size >> (8 * i)));
    file.insert(file.end(), {'.', 'F', 'I', 'T'});
    if (header_size_ >= 14) {
      const std::uint16_t crc = Crc(file);
      file.push_back(static_cast<std::uint8_t>(crc));
      file.push_back(static_cast<std::uint8_t>(crc >> 8));
    }
    file.insert(file.end(), data_.begin(), data_.end());
    const std::uint16_t crc = Crc(file);
    file.push_back(static_cast<std::uint8_t>(crc));
    file.push_back(static_cast<std::uint8_t>(crc >> 8));
    return file;
  }

  // The protocol's CRC-16, bit by bit.
  static std::uint16_t Crc(const std::vector<std::uint8_t>& bytes) {
    std::uint16_t crc = 0;
    for (std::uint8_t b : bytes) {
      crc ^= b;
      for (int i = 0; i < 8; ++i)
        crc = (crc & 1) != 0 ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001) : crc >> 1;
    }
    return crc;
  }

 private:
  struct Layout {
    std::vector<FieldLayout> fields;
    std::vector<std::uint8_t> developer_sizes;
  };

  FitBuilder& Values(std::uint8_t local, const std::vector<std::uint64_t>& values) {
    const Layout& layout = layouts_[local];
    for (std::size_t i = 0; i < layout.fields.size(); ++i)
      Put(i < values.size() ? values[i] : 0, layout.fields[i].size);
    for (std::uint8_t size : layout.developer_sizes) data_.insert(data_.end(), size, 0x5A);
    return *this;
  }

  void Put(std::uint64_t value, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
      const std::size_t shift = 8 * (big_endian_ ? size - 1 - i : i);
      data_.push_back(static_cast<std::uint8_t>(shift < 64 ? value >> shift : 0));
    }
  }

  bool big_endian_;
  std::size_t header_size_;
  std::vector<std::uint8_t> data_;
  Layout layouts_[16];
};

}  // namespace rwc::import::testing
