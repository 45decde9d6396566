/*
 * Verifies detached signatures over a package with real keys, certificates and signatures made by
 * the OpenSSL command line. SetUp builds the valid set in a temporary folder; each test then adds
 * or replaces one piece and calls Check, which passes the three file paths to
 * VerifyDetachedSignature.
 */
#include "platform/secure/signature_check.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>

#include "support/test_certificates.h"

namespace qb {
namespace {

// Two self-made publishers and a package signed by the first.
class SignatureCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here keeps the test body from running without a folder.
    ASSERT_TRUE(dir_.isValid());
    MakePublisher("publisher");
    MakePublisher("stranger");
    Write("package.bin", std::string(5000, 'q') + "end");
    Sign("package.bin", "publisher", "DER", "package.sig");
  }

  std::string Path(const std::string& name) const {
    return dir_.filePath(QString::fromStdString(name)).toStdString();
  }
  void Write(const std::string& name, const std::string& content) const {
    std::ofstream(Path(name), std::ios::binary) << content;
  }
  void OpenSsl(const QStringList& args) const { test::RunOpenSSL(dir_.path(), args); }
  void MakePublisher(const QString& name) const {
    // With -nodes the key is stored without a passphrase, so signing never waits for input.
    OpenSsl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=" + name,
             "-keyout", name + ".key", "-out", name + ".pem"});
  }
  void Sign(const QString& file, const QString& signer, const QString& form,
            const QString& out) const {
    // -binary signs the bytes as they are, without line-ending conversion. The content is left out
    // of the output because -nodetach is not given, which makes the signature detached.
    OpenSsl({"cms", "-sign", "-binary", "-in", file, "-signer", signer + ".pem", "-inkey",
             signer + ".key", "-outform", form, "-out", out});
  }
  TSignatureCheck Check(const std::string& signature = "package.sig",
                        const std::string& certificate = "publisher.pem") const {
    return VerifyDetachedSignature(Path("package.bin"), Path(signature), Path(certificate));
  }

  QTemporaryDir dir_;
};

TEST_F(SignatureCheckTest, AcceptsThePublishersSignatureInEitherEncoding) {
  EXPECT_TRUE(Check().Valid) << Check().ErrorText;
  Sign("package.bin", "publisher", "PEM", "package.pem.sig");
  EXPECT_TRUE(Check("package.pem.sig").Valid);
}

TEST_F(SignatureCheckTest, RefusesChangedPackagesOtherSignersAndMissingParts) {
  Sign("package.bin", "stranger", "DER", "stranger.sig");
  // This signature matches the package, but its signer is not the expected publisher.
  const auto byStranger = Check("stranger.sig");
  EXPECT_FALSE(byStranger.Valid);
  EXPECT_FALSE(byStranger.ErrorText.empty());

  // The reverse case: the publisher's signature is checked against the stranger's certificate.
  EXPECT_FALSE(Check("package.sig", "stranger.pem").Valid);
  EXPECT_FALSE(Check("missing.sig").Valid);
  EXPECT_FALSE(Check("package.sig", "missing.pem").Valid);
  Write("garbage.sig", "not a signature");
  EXPECT_FALSE(Check("garbage.sig").Valid);

  // Only the last letter differs and the length is unchanged, so the whole content must be
  // covered. This comes last because it overwrites the package the earlier checks use.
  Write("package.bin", std::string(5000, 'q') + "enD");
  EXPECT_FALSE(Check().Valid);
}

}  // namespace
}  // namespace qb
