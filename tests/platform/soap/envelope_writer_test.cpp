/*
 * Fixes the exact text of the SOAP messages the contract's operations write. HeaderFor picks the
 * header an operation needs from the given values, WriteRequest and WriteReply build the envelope,
 * and WriteFault builds an error reply. Some tests compare whole messages, others look for one
 * fragment or read the message back.
 */
#include <gtest/gtest.h>

#include "platform/rtl/exception.h"
#include "platform/soap/envelope_reader.h"
#include "test_contract.h"

namespace qb::soap::testing {
namespace {

// Ends before the closing bracket of the Envelope tag, because each message adds its own namespace
// declarations there, or none.
const std::string kEnvelopeStart =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
    "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\"";
const std::string kEncodingStyle =
    " SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"";

TEST(EnvelopeWriter, RequestWithHeaderMultiRefStructsAndArrays) {
  const ITest& t = ITest::Get();
  Outer o;
  o.Flag = true;
  o.Inner = {7, "x"};
  o.Pairs = {{1, "y"}};
  o.Amount = Decimal{"2.5"};
  o.Small = -3;
  o.Tiny = 200;
  const std::string xml =
      t.Echo.WriteRequest(HeaderFor(t.Echo.Info(), {"ABCDE", 42}), o, std::vector<int32_t>{1, 2});
  // Structs are not written in place: the operation holds href links, and the structs follow it in
  // the body, numbered as they are met, here Outer 1, Inner 2 and the item of Pairs 3. Prefixes
  // are numbered in the same way: NS1 for the header, NS2 for the interface, NS3 for the types.
  // The empty Names is still sent, as an array of size 0.
  const std::string expected =
      kEnvelopeStart +
      " xmlns:NS1=\"urn:VySoapClasses\" xmlns:NS2=\"urn:T-ITest\" xmlns:NS3=\"urn:T\">"
      "<SOAP-ENV:Header" +
      kEncodingStyle +
      ">"
      "<NS1:RequestorHeader xsi:type=\"NS1:RequestorHeader\">"
      "<DataID xsi:type=\"xsd:string\">ABCDE</DataID>"
      "<SessionID xsi:type=\"xsd:int\">42</SessionID>"
      "</NS1:RequestorHeader></SOAP-ENV:Header>"
      "<SOAP-ENV:Body" +
      kEncodingStyle +
      ">"
      "<NS2:Echo><Value href=\"#1\"/>"
      "<Ids xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"xsd:int[2]\">"
      "<item xsi:type=\"xsd:int\">1</item><item xsi:type=\"xsd:int\">2</item></Ids></NS2:Echo>"
      "<NS3:Outer id=\"1\" xsi:type=\"NS3:Outer\">"
      "<Flag xsi:type=\"xsd:boolean\">true</Flag><Inner href=\"#2\"/>"
      "<Pairs xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"NS3:Pair[1]\">"
      "<item href=\"#3\"/></Pairs>"
      "<Amount xsi:type=\"xsd:decimal\">2.5</Amount>"
      "<Small xsi:type=\"xsd:short\">-3</Small>"
      "<Tiny xsi:type=\"xsd:unsignedByte\">200</Tiny>"
      "<Names xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"xsd:string[0]\"/>"
      "</NS3:Outer>"
      "<NS3:Pair id=\"2\" xsi:type=\"NS3:Pair\"><A xsi:type=\"xsd:int\">7</A>"
      "<B xsi:type=\"xsd:string\">x</B></NS3:Pair>"
      "<NS3:Pair id=\"3\" xsi:type=\"NS3:Pair\"><A xsi:type=\"xsd:int\">1</A>"
      "<B xsi:type=\"xsd:string\">y</B></NS3:Pair>"
      "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
  EXPECT_EQ(xml, expected);
}

TEST(EnvelopeWriter, OperationWithoutParametersStillSendsElementAndHeader) {
  const ITest& t = ITest::Get();
  const std::string xml = t.Ping.WriteRequest(HeaderFor(t.Ping.Info(), {"ABCDE", 5}));
  EXPECT_NE(xml.find("<NS1:RequestorHeader"), std::string::npos);
  // Without parameters the element closes itself. It is NS2 because the header has already taken
  // NS1.
  EXPECT_NE(xml.find("<NS2:Ping/></SOAP-ENV:Body>"), std::string::npos);
}

TEST(EnvelopeWriter, HeaderRulesPerOperation) {
  const ITest& t = ITest::Get();
  const HeaderValues values{"ABCDE", 9};
  // Ping has the contract's default header kind, so both values are sent.
  EXPECT_EQ(HeaderFor(t.Ping.Info(), values), (Header{HeaderKind::Requestor, "ABCDE", 9, ""}));
  EXPECT_EQ(HeaderFor(t.Hello.Info(), values).kind, HeaderKind::None);
  // List is declared SessionOnly: the session number stays and the first value is left blank.
  EXPECT_EQ(HeaderFor(t.List.Info(), values), (Header{HeaderKind::Requestor, "", 9, ""}));
  const std::string xml = t.Hello.WriteRequest(HeaderFor(t.Hello.Info(), values), "me");
  // The search would match the SOAP Header element as well as RequestorHeader, so neither is
  // present.
  EXPECT_EQ(xml.find("Header"), std::string::npos);
}

TEST(EnvelopeWriter, ReplyAndFault) {
  const ITest& t = ITest::Get();
  // With no header in the message, the interface namespace is the first one and gets NS1.
  EXPECT_EQ(t.Hello.WriteReply("hi"),
            kEnvelopeStart + " xmlns:NS1=\"urn:T-ITest\"><SOAP-ENV:Body" + kEncodingStyle +
                "><NS1:HelloResponse><return xsi:type=\"xsd:string\">hi</return>"
                "</NS1:HelloResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>");
  // A fault uses no contract namespace, so the Envelope tag closes at once.
  EXPECT_EQ(WriteFault("Login As someone else"),
            kEnvelopeStart + "><SOAP-ENV:Body" + kEncodingStyle +
                "><SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode>"
                "<faultstring>Login As someone else</faultstring></SOAP-ENV:Fault>"
                "</SOAP-ENV:Body></SOAP-ENV:Envelope>");
}

TEST(EnvelopeWriter, CarriageReturnsSurviveTheRoundTrip) {
  const ITest& t = ITest::Get();
  const std::string text = "line 1\r\nline 2\rend\n";
  const std::string xml = t.Hello.WriteRequest({}, text);
  // XML parsers turn a plain carriage return, alone or before a line feed, into a line feed. Only
  // the character reference brings "\r\n" and "\r" back unchanged.
  EXPECT_NE(xml.find("&#13;"), std::string::npos);
  const Request r = ReadRequest(xml);
  EXPECT_EQ(std::get<0>(t.Hello.ReadArguments(r)), text);
  EXPECT_EQ(t.Hello.ReadReply(t.Hello.WriteReply(text), ""), text);
}

TEST(EnvelopeWriter, RefusesADecimalThatIsNotDecimalText) {
  const ITest& t = ITest::Get();
  Outer o;
  // A comma is not a decimal point here; the text is checked while writing, so the message is
  // never produced.
  o.Amount = Decimal{"1,5"};
  EXPECT_THROW(t.Echo.WriteRequest({}, o, {}), EConvertError);
}

}  // namespace
}  // namespace qb::soap::testing
