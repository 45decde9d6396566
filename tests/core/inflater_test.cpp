/*
 * Checks a raw DEFLATE decoder in two ways: against zlib on valid and randomly damaged streams,
 * and against streams written bit by bit for cases that need exact control. InflateBytes carries
 * most tests: it decodes from one memory buffer into another and returns the output with the CRC
 * register, the byte totals and the progress history. Decoding errors leave it as EInflateError,
 * so damaged input is judged by the exception and its message. Generated samples use fixed seeds,
 * so a failure repeats on the next run.
 */
#include "core/inflater.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <QBuffer>
#include <QByteArray>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/short_read_device.h"
#include "support/zlib_reference.h"

namespace qb {
namespace {

using test::ZlibDeflate;
using test::ZlibInflate;

struct TInflated {
  QByteArray data;
  // Holds the register before the final inversion, so tests compare ~crc with the usual CRC-32.
  uint32_t crc = 0;
  int64_t totalIn = 0;
  int64_t totalOut = 0;
  std::vector<qint64> writes;  // destination size at each progress event
};

// A negative size means the whole array. A smaller size lets a test leave bytes in the source that
// the decoder must not read.
TInflated InflateBytes(const QByteArray& compressed, int64_t size = -1) {
  QBuffer source;
  source.setData(compressed);
  source.open(QIODevice::ReadOnly);
  TInflated result;
  QBuffer dest(&result.data);
  dest.open(QIODevice::WriteOnly);
  TInflater inflater(&source, &dest);
  // The buffer already holds the piece just written when the event fires, so each entry is a
  // running total rather than a piece size.
  inflater.OnProgress = [&](TInflater&) { result.writes.push_back(dest.size()); };
  inflater.Inflate(size < 0 ? compressed.size() : size);
  result.crc = inflater.CRC();
  result.totalIn = inflater.TotalIn();
  result.totalOut = inflater.TotalOut();
  return result;
}

uint32_t StandardCrc32(const QByteArray& data) {
  return static_cast<uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

// Writes DEFLATE bit fields: values least-significant bit first, Huffman
// codes most-significant bit first.
class TBitWriter {
 public:
  // Put(6, 3) writes 0, 1, 1, while PutCode(6, 3) writes 1, 1, 0. Mixing up the two gives a
  // different stream, so header fields and extra bits go through Put and Huffman codes through
  // PutCode.
  void Put(uint32_t value, int bits) {
    for (int i = 0; i < bits; ++i) {
      PutBit((value >> i) & 1);
    }
  }
  void PutCode(uint32_t code, int bits) {
    for (int i = bits - 1; i >= 0; --i) {
      PutBit((code >> i) & 1);
    }
  }
  // Fixed literal/length code of a symbol.
  void PutFixed(int symbol) {
    // The four ranges are the fixed code table of DEFLATE, with lengths of 8, 9, 7 and 8 bits. For
    // example 'x' is 120 and becomes 0x30 + 120 = 0xA8 in 8 bits, and the end-of-block symbol 256
    // becomes seven zero bits.
    if (symbol < 144) {
      PutCode(0x30 + symbol, 8);
    } else if (symbol < 256) {
      PutCode(0x190 + symbol - 144, 9);
    } else if (symbol < 280) {
      PutCode(symbol - 256, 7);
    } else {
      PutCode(0xC0 + symbol - 280, 8);
    }
  }
  QByteArray Bytes() const { return bytes_; }

 private:
  void PutBit(uint32_t bit) {
    // A new zero byte starts at every eighth bit, so the last byte is the one being filled, from
    // bit 0 upwards. Zero bits just advance the count, and an unfinished last byte is already
    // padded with zeros.
    if (count_ % 8 == 0) {
      bytes_.append('\0');
    }
    if (bit) {
      bytes_[bytes_.size() - 1] = static_cast<char>(bytes_.back() | (1 << (count_ % 8)));
    }
    ++count_;
  }
  QByteArray bytes_;
  int count_ = 0;
};

QByteArray Text(int size) {
  static const char* const words[] = {"child ",   "booking ",    "session ", "invoice ", "family ",
                                      "care\r\n", "attendance ", "payment ", "2015 ",    "$12.50 "};
  // The C++ standard fixes the sequence of mt19937 for a given seed, so the same size gives the
  // same text on every platform.
  std::mt19937 rng(7);
  QByteArray out;
  while (out.size() < size) {
    out.append(words[rng() % 10]);
  }
  // The loop stops after a whole word and may overshoot, so the result is cut to the exact size.
  out.resize(size);
  return out;
}

QByteArray RecordsetXml(int rows) {
  QByteArray out =
      "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' "
      "xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'>\r\n<rs:data>\r\n";
  for (int i = 0; i < rows; ++i) {
    out += "\t<z:row ChildID='" + QByteArray::number(1000 + i) + "' Surname='Name" +
           QByteArray::number(i % 97) + "' Fee='" + QByteArray::number(10 + i % 13) + ".50' DOB='" +
           QByteArray::number(40000 + i % 3000) + "'/>\r\n";
  }
  return out + "</rs:data>\r\n</xml>";
}

QByteArray RandomBytes(int size, unsigned seed) {
  std::mt19937 rng(seed);
  QByteArray out(size, '\0');
  for (char& c : out) {
    // Keeps the low 8 bits of each number. Such data hardly compresses, which pushes zlib towards
    // stored blocks and literals.
    c = static_cast<char>(rng());
  }
  return out;
}

TEST(Inflater, StoredBlockAndCrcRegister) {
  // 01 is the final bit with type 0, 03 00 is the length 3 and FC FF its complement, so 5 header
  // bytes and 3 data bytes make 8. The literal is split because a, b and c are hex digits and
  // would otherwise join the \xFF escape. The explicit length is needed because of the zero byte
  // inside.
  const QByteArray stored(
      "\x01\x03\x00\xFC\xFF"
      "abc",
      8);
  const TInflated r = InflateBytes(stored);
  EXPECT_EQ(r.data, QByteArray("abc"));
  EXPECT_EQ(r.totalOut, 3);
  EXPECT_EQ(r.totalIn, 8);
  EXPECT_EQ(r.crc, 0xCADBBE3Du);
  EXPECT_EQ(~r.crc, 0x352441C2u);
  EXPECT_EQ(r.writes, std::vector<qint64>{3});
}

TEST(Inflater, EmptyFinalStoredBlockWritesNothing) {
  const TInflated r = InflateBytes(QByteArray("\x01\x00\x00\xFF\xFF", 5));
  EXPECT_TRUE(r.data.isEmpty());
  EXPECT_EQ(r.totalOut, 0);
  EXPECT_TRUE(r.writes.empty());
  // With no output the register keeps its starting value of all ones.
  EXPECT_EQ(r.crc, 0xFFFFFFFFu);
}

TEST(Inflater, OutputGoesOutIn32KPieces) {
  const QByteArray data = Text(100000);
  const TInflated r = InflateBytes(ZlibDeflate(data));
  EXPECT_EQ(r.data, data);
  // Three full pieces of 32768 make 98304, and the last 1696 bytes follow at the end of the
  // stream.
  EXPECT_EQ(r.writes, (std::vector<qint64>{32768, 65536, 98304, 100000}));
  EXPECT_EQ(~r.crc, StandardCrc32(data));
}

TEST(Inflater, FixedBlockRepeatsPreviousByte) {
  TBitWriter w;
  w.Put(1, 1);  // final
  w.Put(1, 2);  // fixed codes
  w.PutFixed('x');
  w.PutFixed(264);  // length 10
  // The match is longer than its distance, so it reads bytes it has just written: one x plus a
  // copy of 10 gives 11. Copying the source as one block up front would fail here, as just one
  // byte exists yet.
  w.PutCode(0, 5);  // distance 1
  w.PutFixed(256);
  EXPECT_EQ(InflateBytes(w.Bytes()).data, QByteArray(11, 'x'));
}

TEST(Inflater, MatchesZlibOnVariedCorpus) {
  struct TSample {
    const char* name;
    QByteArray data;
  };
  QByteArray longDistance = RandomBytes(32768, 3);
  longDistance += longDistance;  // every byte of the copy 32768 back
  longDistance += longDistance.left(1000);
  const std::vector<TSample> samples = {
      {"empty", QByteArray()},
      {"text", Text(300000)},
      {"recordset", RecordsetXml(4000)},
      {"random", RandomBytes(200000, 1)},
      {"runs", QByteArray(100000, 'z') + QByteArray(70000, '\0')},
      {"long distance", longDistance},
      {"mixed", Text(50000) + RandomBytes(50000, 2) + RecordsetXml(500)},
  };
  const int levels[] = {0, 1, 6, 9};
  // The strategies steer zlib to different streams: Z_FIXED rules out dynamic codes,
  // Z_HUFFMAN_ONLY emits no matches and Z_RLE limits matches to distance 1. Together with the
  // levels, each sample is decoded 20 times.
  const int strategies[] = {Z_DEFAULT_STRATEGY, Z_FIXED, Z_HUFFMAN_ONLY, Z_RLE, Z_FILTERED};
  for (const TSample& s : samples) {
    for (int level : levels) {
      for (int strategy : strategies) {
        SCOPED_TRACE(std::string(s.name) + " level " + std::to_string(level) + " strategy " +
                     std::to_string(strategy));
        const QByteArray compressed = ZlibDeflate(s.data, level, strategy);
        QByteArray expected;
        // The reference output comes from zlib's own decoder, so a bad compressed stream stops the
        // test here and is not blamed on the inflater.
        ASSERT_TRUE(ZlibInflate(compressed, expected));
        const TInflated r = InflateBytes(compressed);
        ASSERT_EQ(r.data, expected);
        EXPECT_EQ(r.totalOut, expected.size());
        EXPECT_EQ(~r.crc, StandardCrc32(expected));
      }
    }
  }
}

TEST(Inflater, MixedBlockTypesInOneStream) {
  // A level switch and full flushes make stored, fixed and dynamic blocks
  // (and empty stored blocks) follow one another.
  const QByteArray parts[] = {Text(40000), RandomBytes(70000, 5), QByteArray("ab"),
                              RecordsetXml(800)};
  z_stream z{};
  // Negative window bits make zlib write raw DEFLATE with a 32K window and no header or checksum
  // trailer.
  ASSERT_EQ(deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY), Z_OK);
  // One megabyte is far more than the four parts can need, so each deflate call below finishes
  // without the loop having to supply more output space.
  QByteArray compressed(1 << 20, '\0');
  z.next_out = reinterpret_cast<Bytef*>(compressed.data());
  z.avail_out = static_cast<uInt>(compressed.size());
  QByteArray expected;
  const int levels[] = {0, 6, 1, 9};
  const int strategies[] = {Z_DEFAULT_STRATEGY, Z_DEFAULT_STRATEGY, Z_FIXED, Z_DEFAULT_STRATEGY};
  for (int i = 0; i < 4; ++i) {
    // The switch comes before the part is handed over, so each part is packed with its own
    // settings: text stored at level 0, random bytes at level 6, "ab" with fixed codes and XML at
    // level 9.
    ASSERT_EQ(deflateParams(&z, levels[i], strategies[i]), Z_OK);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(parts[i].data()));
    z.avail_in = static_cast<uInt>(parts[i].size());
    // A full flush ends the part with an empty stored block and forgets the history, but leaves
    // the stream open. Just the last part is finished, so it alone carries the final-block bit and
    // returns Z_STREAM_END.
    ASSERT_EQ(deflate(&z, i == 3 ? Z_FINISH : Z_FULL_FLUSH), i == 3 ? Z_STREAM_END : Z_OK);
    expected += parts[i];
  }
  // Drops the unused tail of the buffer; total_out must be read while the stream is still open.
  compressed.resize(static_cast<int>(z.total_out));
  deflateEnd(&z);
  EXPECT_EQ(InflateBytes(compressed).data, expected);
}

TEST(Inflater, ReadsNoMoreThanTheCompressedSize) {
  const QByteArray data = Text(5000);
  const QByteArray compressed = ZlibDeflate(data);
  // Bytes after the stream are not part of it.
  const TInflated r = InflateBytes(compressed + QByteArray(100, 'q'), compressed.size());
  EXPECT_EQ(r.data, data);
  EXPECT_EQ(r.totalIn, compressed.size());
  // A size that cuts the stream short leaves it damaged.
  EXPECT_THROW(InflateBytes(compressed, compressed.size() - 1), EInflateError);
}

TEST(Inflater, SourceGivingAFewBytesPerReadDecodesWhole) {
  // A short read is not the end of the input: zero bits read as padding
  // would end a fixed block early and cut the output short without an error.
  struct TSample {
    const char* name;
    QByteArray compressed;
  };
  const std::vector<TSample> samples = {
      {"stored", ZlibDeflate(RandomBytes(70000, 6), 0)},
      {"fixed", ZlibDeflate(Text(60000), 6, Z_FIXED)},
      {"dynamic", ZlibDeflate(RecordsetXml(900), 9)},
  };
  for (const TSample& s : samples) {
    QByteArray expected;
    ASSERT_TRUE(ZlibInflate(s.compressed, expected));
    for (qint64 piece = 1; piece <= 7; ++piece) {
      SCOPED_TRACE(std::string(s.name) + " pieces of " + std::to_string(piece));
      test::ShortReadDevice source(s.compressed, {piece});
      QByteArray out;
      QBuffer dest(&out);
      dest.open(QIODevice::WriteOnly);
      TInflater inflater(&source, &dest);
      inflater.Inflate(s.compressed.size());
      EXPECT_EQ(out, expected);
      // The total must count bytes received, not bytes asked for, or it would drift from the
      // stream size with each short read.
      EXPECT_EQ(inflater.TotalIn(), s.compressed.size());
    }
  }
}

TEST(Inflater, EveryTruncationRaises) {
  const QByteArray compressed = ZlibDeflate(Text(20000) + RandomBytes(3000, 9));
  // Starts with empty input and stops one byte before the whole stream, so each proper prefix must
  // raise.
  for (int cut = 0; cut < compressed.size(); ++cut) {
    SCOPED_TRACE(cut);
    EXPECT_THROW(InflateBytes(compressed.left(cut)), EInflateError);
  }
  // An empty input at level 0 is a 5-byte stored block; two bytes end in the middle of its length
  // field.
  EXPECT_THROW(InflateBytes(ZlibDeflate(QByteArray(), 0).left(2)), EInflateError);
}

// A damaged stream and the error it must raise.
struct TDamaged {
  const char* name;
  QByteArray data;
  const char* message;
};

// ADD_FAILURE does not stop the loop, so one wrong case does not hide the others. The message is
// matched as a substring, which leaves the decoder free to add text around it.
void ExpectErrors(const std::vector<TDamaged>& cases) {
  for (const TDamaged& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      InflateBytes(c.data);
      ADD_FAILURE() << "no error";
    } catch (const EInflateError& e) {
      EXPECT_NE(e.Message().find(c.message), std::string::npos) << e.Message();
    }
  }
}

TEST(Inflater, DamagedDataRaises) {
  // Writes the final bit and type 1, then lets the body add symbols in the fixed code.
  auto fixed = [](auto&& body) {
    TBitWriter w;
    w.Put(1, 1);
    w.Put(1, 2);
    body(w);
    return w.Bytes();
  };
  // The first byte holds the final bit and, above it, the two-bit type: 0x07 gives type 3. 0xFD
  // gives type 2 with all five HLIT bits set, so 257 + 31 = 288 literal/length codes, above the
  // 286 allowed.
  const std::vector<TDamaged> cases = {
      {"block type 3", QByteArray("\x07\x00\x00\x00", 4), "invalid block type"},
      {"stored lengths",
       QByteArray("\x01\x03\x00\xFC\xFE"
                  "abc",
                  8),
       "invalid stored block lengths"},
      {"stored data short",
       QByteArray("\x01\x05\x00\xFA\xFF"
                  "abc",
                  8),
       "unexpected end of data"},
      {"no final block", QByteArray("\x00\x00\x00\xFF\xFF", 5), "unexpected end of data"},
      {"distance before the start", fixed([](TBitWriter& w) {
         w.PutFixed('a');
         w.PutFixed(257);
         // One byte has been written when a copy from two bytes back is asked for.
         w.PutCode(1, 5);  // distance 2
         w.PutFixed(256);
       }),
       "distance too far back"},
      {"distance code 30", fixed([](TBitWriter& w) {
         w.PutFixed('a');
         w.PutFixed(257);
         // Five bits can express 30 and 31, but DEFLATE gives distances to codes 0 to 29 only.
         w.PutCode(30, 5);
         w.PutFixed(256);
       }),
       "invalid distance code"},
      {"length code 286", fixed([](TBitWriter& w) {
         // 286 has a place in the fixed code, yet stands for no length, so it can be decoded but
         // must be refused.
         w.PutFixed(286);
         w.PutFixed(256);
       }),
       "invalid literal/length code"},
      {"too many length codes", QByteArray("\xFD\xFF\xFF", 3),
       "too many length or distance symbols"},
  };
  ExpectErrors(cases);
}

TEST(Inflater, DamagedDynamicHeadersRaise) {
  // Dynamic block: HLIT, HDIST, HCLEN, then code length code lengths.
  auto dynamic = [](auto&& body) {
    TBitWriter w;
    w.Put(1, 1);
    w.Put(2, 2);
    body(w);
    // The padding keeps the decoder from running out of data first, which would raise a different
    // message from the one expected.
    w.Put(0, 32);
    return w.Bytes();
  };
  const std::vector<TDamaged> cases = {
      {"over-subscribed", dynamic([](TBitWriter& w) {
         // Zeros in the three counts stand for their minimums: 257 literal/length codes, 1
         // distance code and 4 code length codes.
         w.Put(0, 5);
         w.Put(0, 5);
         w.Put(0, 4);  // 4 code length codes: 16, 17, 18, 0
         for (int i = 0; i < 4; ++i) {
           // One bit has room for two codes, so four of that length cannot fit.
           w.Put(1, 3);  // four codes of one bit
         }
       }),
       "over-subscribed"},
      {"incomplete", dynamic([](TBitWriter& w) {
         w.Put(0, 5);
         w.Put(0, 5);
         w.Put(0, 4);
         // Three codes of two bits fill 3 of the 4 places, leaving a bit pattern with no meaning.
         w.Put(2, 3);
         w.Put(2, 3);
         w.Put(2, 3);
         w.Put(0, 3);
       }),
       "incomplete"},
      {"repeat with nothing before", dynamic([](TBitWriter& w) {
         w.Put(0, 5);
         w.Put(0, 5);
         w.Put(0, 4);
         w.Put(1, 3);  // 16: one bit, code 1
         w.Put(0, 3);
         w.Put(0, 3);
         w.Put(1, 3);  // 0: one bit, code 0
         // Symbol 16 repeats the previous length, but it is the first symbol here. Codes of equal
         // length are handed out in symbol order, so 0 gets code 0 and 16 gets code 1.
         w.PutCode(1, 1);
       }),
       "invalid bit length repeat"},
      {"no end-of-block code", dynamic([](TBitWriter& w) {
         w.Put(0, 5);
         w.Put(0, 5);
         w.Put(0, 4);
         w.Put(0, 3);
         w.Put(1, 3);  // 17 (zeros): code 1
         w.Put(0, 3);
         w.Put(1, 3);  // 0: code 0
         // 258 lengths, all zero: 25 runs of 10 and one of 8.
         for (int run = 0; run < 26; ++run) {
           w.PutCode(1, 1);
           // Symbol 17 stands for 3 zeros plus its three extra bits, so 7 means 10 and 5 means 8:
           // 25 × 10 + 8 = 258 = 257 + 1. Symbol 256 thus has no code and the block could never
           // end.
           w.Put(run < 25 ? 7 : 5, 3);
         }
       }),
       "missing end-of-block code"},
  };
  ExpectErrors(cases);
}

TEST(Inflater, AgreesWithZlibOnDamagedStreams) {
  // Whatever a flipped byte does, zlib and this decoder agree: the same
  // output when zlib accepts the stream, an error when it refuses it.
  const QByteArray sources[] = {ZlibDeflate(Text(6000)), ZlibDeflate(RecordsetXml(60), 9, Z_FIXED),
                                ZlibDeflate(RandomBytes(600, 4), 0)};
  std::mt19937 rng(11);
  for (const QByteArray& good : sources) {
    for (int round = 0; round < 700; ++round) {
      QByteArray bad = good;
      // The XOR value lies between 1 and 255, never 0, so the chosen byte really changes in each
      // round.
      bad[static_cast<int>(rng() % static_cast<unsigned>(bad.size()))] ^=
          static_cast<char>(1 + rng() % 255);
      QByteArray expected;
      if (ZlibInflate(bad, expected)) {
        ASSERT_EQ(InflateBytes(bad).data, expected) << round;
      } else {
        ASSERT_THROW(InflateBytes(bad), EInflateError) << round;
      }
    }
  }
}

TEST(Inflater, IndependentInflatersInTwoThreads) {
  const QByteArray a = Text(400000);
  const QByteArray b = RecordsetXml(6000);
  const QByteArray ca = ZlibDeflate(a);
  const QByteArray cb = ZlibDeflate(b, 9);
  QByteArray ra;
  QByteArray rb;
  // Each thread builds its own inflaters and writes to its own result, which the main thread reads
  // after the joins. A wrong result would point to state shared between inflaters.
  std::thread ta([&] {
    for (int i = 0; i < 5; ++i) {
      ra = InflateBytes(ca).data;
    }
  });
  std::thread tb([&] {
    for (int i = 0; i < 5; ++i) {
      rb = InflateBytes(cb).data;
    }
  });
  ta.join();
  tb.join();
  EXPECT_EQ(ra, a);
  EXPECT_EQ(rb, b);
}

TEST(Inflater, FailedWriteRaises) {
  QBuffer source;
  source.setData(ZlibDeflate(Text(1000)));
  source.open(QIODevice::ReadOnly);
  QBuffer dest;
  // Opened for reading only, so the write fails; the decoder must report that instead of losing
  // output quietly.
  dest.open(QIODevice::ReadOnly);
  TInflater inflater(&source, &dest);
  EXPECT_THROW(inflater.Inflate(source.size()), EInflateError);
}

}  // namespace
}  // namespace qb
