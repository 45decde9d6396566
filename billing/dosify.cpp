#include "billing/dosify.h"

#include <QIODevice>
#include <cstddef>
#include <vector>

namespace qb {

namespace {

using Positions = std::vector<size_t>;

constexpr std::string_view kCRLF = "\r\n";

// Writes what lies between the breaks, each break as CR LF. A break is one
// byte, or two when it is a pair (CR LF or LF CR).
class BreakWriter {
 public:
  explicit BreakWriter(std::string_view source) : source_(source) {}

  void Break(size_t position, size_t length) {
    out_.append(source_.substr(from_, position - from_)).append(kCRLF);
    from_ = position + length;
  }
  // The bytes after the last break, if any, ended by CR LF.
  std::string Finish() {
    if (from_ < source_.size()) {
      out_.append(source_.substr(from_)).append(kCRLF);
    }
    return std::move(out_);
  }

 private:
  std::string_view source_;
  std::string out_;
  size_t from_ = 0;
};

// Walks both lists in increasing order; an earlier break directly followed
// by one of the other kind forms a pair with it.
std::string Merge(std::string_view source, const Positions& crs, const Positions& lfs) {
  BreakWriter writer(source);
  size_t cr = 0;
  size_t lf = 0;
  while (cr < crs.size() || lf < lfs.size()) {
    const bool crFirst = lf >= lfs.size() || (cr < crs.size() && crs[cr] < lfs[lf]);
    size_t& first = crFirst ? cr : lf;
    size_t& other = crFirst ? lf : cr;
    const Positions& firsts = crFirst ? crs : lfs;
    const Positions& others = crFirst ? lfs : crs;
    const size_t position = firsts[first++];
    const bool pair = other < others.size() && others[other] == position + 1;
    if (pair) {
      ++other;
    }
    writer.Break(position, pair ? 2 : 1);
  }
  return writer.Finish();
}

// Every break of one kind, one byte each.
std::string SingleBreaks(std::string_view source, const Positions& breaks) {
  BreakWriter writer(source);
  for (size_t position : breaks) {
    writer.Break(position, 1);
  }
  return writer.Finish();
}

// Every LF CR pair, found from its LF. The counts only tell that the last
// LF has its CR somewhere; when that is not the next byte, the LF breaks
// alone and nothing after it is skipped.
std::string LFCRBreaks(std::string_view source, const Positions& lfs) {
  BreakWriter writer(source);
  for (size_t position : lfs) {
    const bool pair = position + 1 < source.size() && source[position + 1] == '\r';
    writer.Break(position, pair ? 2 : 1);
  }
  return writer.Finish();
}

}  // namespace

std::string TDosify::Convert(std::string_view source) {
  Positions crs;
  Positions lfs;
  for (size_t i = 0; i < source.size(); ++i) {
    if (source[i] == '\r') {
      crs.push_back(i);
    } else if (source[i] == '\n') {
      lfs.push_back(i);
    }
  }
  if (crs.empty() && lfs.empty()) {
    return std::string(source).append(kCRLF);
  }
  if (crs.empty() || lfs.empty()) {
    return SingleBreaks(source, crs.empty() ? lfs : crs);
  }
  if (crs.size() == lfs.size()) {
    const size_t n = crs.size();
    bool crlf = true;
    for (size_t i = 1; i < n; ++i) {
      crlf = crlf && crs[i] + 1 == lfs[i];
    }
    bool lfcr = true;
    for (size_t i = 0; i + 1 < n; ++i) {
      lfcr = lfcr && lfs[i] + 1 == crs[i];
    }
    if (crlf && !lfcr) {
      std::string out(source);
      if (source.back() != '\n') {
        out.append(kCRLF);
      }
      return out;
    }
    if (lfcr && !crlf) {
      return LFCRBreaks(source, lfs);
    }
  }
  return Merge(source, crs, lfs);
}

void TDosify::Convert(QIODevice& source, QIODevice& dest) {
  const QByteArray bytes = source.readAll();
  const std::string out =
      Convert(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
  dest.write(out.data(), static_cast<qint64>(out.size()));
}

}  // namespace qb
