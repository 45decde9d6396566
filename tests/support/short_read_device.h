#pragma once
// A read-only sequential device that hands its bytes over a few at a time,
// as a pipe or a socket does: each read returns at most the next size of a
// repeating pattern, however much was asked for.

#include <QByteArray>
#include <QIODevice>
#include <algorithm>
#include <utility>
#include <vector>

namespace qb::test {

class ShortReadDevice : public QIODevice {
 public:
  ShortReadDevice(QByteArray data, std::vector<qint64> pieces)
      : data_(std::move(data)), pieces_(std::move(pieces)) {
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
  }

  bool isSequential() const override { return true; }
  qint64 bytesAvailable() const override { return data_.size() - offset_; }

 protected:
  qint64 readData(char* data, qint64 maxSize) override {
    const qint64 piece = pieces_.empty() ? maxSize : pieces_[next_++ % pieces_.size()];
    const qint64 n = std::min({maxSize, piece, qint64{data_.size()} - offset_});
    std::copy_n(data_.constData() + offset_, n, data);
    offset_ += n;
    return n;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  QByteArray data_;
  std::vector<qint64> pieces_;
  size_t next_ = 0;
  qint64 offset_ = 0;
};

}  // namespace qb::test
