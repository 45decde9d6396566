#pragma once
// What the upgrade tests share: a publisher that signs packages in the
// package format, file helpers, and a recording stand-in for xdg-open.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/scoped_env.h"
#include "support/test_certificates.h"

namespace qb::test {

inline std::string ReadBytes(const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& fileName, const std::string& bytes) {
  std::ofstream(fileName, std::ios::binary) << bytes;
}

// Bytes that differ at every position within a chunk and between chunks.
inline std::string PatternBytes(size_t size, int seed = 7) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) {
    bytes[i] = static_cast<char>((i * 31 + i / 1024 * 17 + static_cast<size_t>(seed)) & 0xFF);
  }
  return bytes;
}

// A self-made publisher (EC key and certificate) that signs installers.
class Publisher {
 public:
  explicit Publisher(const QString& name) : name_(name) {
    Run({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
         "-days", "2", "-subj", "/CN=" + name_, "-keyout", name_ + ".key", "-out", name_ + ".pem"});
  }

  std::string Certificate() const { return Path(name_ + ".pem"); }

  // The detached DER signature of the bytes.
  std::string Sign(const std::string& installer) const {
    WriteBytes(Path("in.bin"), installer);
    Run({"cms", "-sign", "-binary", "-in", "in.bin", "-signer", name_ + ".pem", "-inkey",
         name_ + ".key", "-outform", "DER", "-out", "out.sig"});
    return ReadBytes(Path("out.sig"));
  }

  // Installer, signature, little-endian length, "QBSG".
  static std::string Package(const std::string& installer, const std::string& signature) {
    std::string package = installer + signature;
    const auto length = static_cast<uint32_t>(signature.size());
    for (int i = 0; i < 4; ++i) {
      package += static_cast<char>((length >> (8 * i)) & 0xFF);
    }
    return package + "QBSG";
  }

  std::string SignedPackage(const std::string& installer) const {
    return Package(installer, Sign(installer));
  }

 private:
  std::string Path(const QString& name) const { return dir_.filePath(name).toStdString(); }
  void Run(const QStringList& args) const { RunOpenSSL(dir_.path(), args); }

  QTemporaryDir dir_;
  QString name_;
};

// "xdg-open" first on PATH: records its working folder and arguments, one
// call per line of "calls", and exits with the code of the call's line in
// "exits" (0 when none).
class FakeOpener {
 public:
  FakeOpener() : path_("PATH", (dir_.path() + ":" + qgetenv("PATH")).toUtf8()) {
    const std::string dir = dir_.path().toStdString();
    const std::string script = dir + "/xdg-open";
    std::ofstream(script) << "#!/bin/sh\n"
                          << "d='" << dir << "'\n"
                          << "n=$(($(wc -l 2>/dev/null < \"$d/calls\" || echo 0) + 1))\n"
                          << "echo \"$(pwd)|$*\" >> \"$d/calls\"\n"
                          << "code=$(sed -n \"${n}p\" \"$d/exits\" 2>/dev/null)\n"
                          << "exit ${code:-0}\n";
    QFile::setPermissions(QString::fromStdString(script),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }

  void SetExits(const std::string& lines) const { WriteBytes(Path("exits"), lines); }
  // "<working folder>|<arguments>" per call.
  std::vector<std::string> Calls() const {
    std::vector<std::string> calls;
    std::ifstream in(Path("calls"));
    for (std::string line; std::getline(in, line);) {
      calls.push_back(line);
    }
    return calls;
  }

 private:
  std::string Path(const std::string& name) const { return dir_.path().toStdString() + "/" + name; }

  QTemporaryDir dir_;
  ScopedEnv path_;
};

}  // namespace qb::test
