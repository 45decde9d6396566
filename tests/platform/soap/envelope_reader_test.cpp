/*
 * Feeds hand-written and generated SOAP messages to the reading side of the ITest contract.
 * Replies go through an operation's ReadReply, which returns the result and fills var parameters;
 * requests go through ReadRequest first, and the operation's ReadArguments then decodes the
 * parameters from it. Refused messages raise ESOAPError, and faults sent by the other side raise
 * ESOAPFault. The tests also cover shared references and deep nesting, where a small or simple
 * message could cost far too much to decode.
 */
#include <gtest/gtest.h>

#include "platform/soap/envelope_reader.h"
#include "platform/soap/soap_errors.h"
#include "test_contract.h"

namespace qb::soap::testing {
namespace {

// Wraps body in an envelope whose prefixes (soap, enc, i, d) differ from those the writer uses, so
// these tests pass only if the reader does not depend on the writer's prefixes. The header, when
// given, goes before the Body.
std::string Envelope(const std::string& body, const std::string& header = "") {
  return "<?xml version=\"1.0\"?>\n"
         "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"\n"
         "    xmlns:enc=\"http://schemas.xmlsoap.org/soap/encoding/\"\n"
         "    xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\"\n"
         "    xmlns:d=\"http://www.w3.org/2001/XMLSchema\" xmlns:t=\"urn:T\">\n" +
         header + "  <soap:Body>\n" + body + "\n  </soap:Body>\n</soap:Envelope>\n";
}

TEST(EnvelopeReader, ReplyWithInlineAndReferencedStructs) {
  const ITest& t = ITest::Get();
  // A multi-ref root may come before the response, items may be inline or
  // referenced, and unknown elements are ignored.
  const std::string xml = Envelope(R"(
    <t:Pair id="p2"><A i:type="d:int"> -2 </A><B>two</B></t:Pair>
    <r:EchoResponse xmlns:r="urn:T-ITest">
      <return i:type="t:Outer">
        <Flag>1</Flag>
        <Inner><A>7</A><B>seven</B><Extra>ignored</Extra></Inner>
        <Pairs enc:arrayType="t:Pair[2]"><Pair><A>1</A><B>one</B></Pair><x href="#p2"/></Pairs>
        <Amount> 3.25 </Amount>
        <Small>-300</Small>
        <Names><s>a</s><s/><s> c </s></Names>
      </return>
    </r:EchoResponse>)");
  const Outer o = t.Echo.ReadReply(xml, Outer{}, {});
  EXPECT_TRUE(o.Flag);
  EXPECT_EQ(o.Inner, (Pair{7, "seven"}));
  // The second item is an element named x that refers to p2, so neither the name of an item nor
  // the place of its target matters.
  EXPECT_EQ(o.Pairs, (std::vector<Pair>{{1, "one"}, {-2, "two"}}));
  EXPECT_EQ(o.Amount.text, "3.25");
  EXPECT_EQ(o.Small, -300);
  EXPECT_EQ(o.Tiny, 0);  // missing field: default
  // Blanks around numbers are dropped, as ' 3.25 ' and ' -2 ' above show, but those inside strings
  // are data and stay. An empty element gives an empty string and still counts as an item.
  EXPECT_EQ(o.Names, (std::vector<std::string>{"a", "", " c "}));
}

// The result is found although its element is called Result and not return.
TEST(EnvelopeReader, NilAndDifferentlyNamedReturnPart) {
  const ITest& t = ITest::Get();
  const std::string xml = Envelope(R"(
    <r:EchoResponse xmlns:r="urn:T-ITest"><Result><Flag>true</Flag>
      <Inner i:nil="true"/></Result></r:EchoResponse>)");
  const Outer o = t.Echo.ReadReply(xml, Outer{}, {});
  EXPECT_TRUE(o.Flag);
  // A nil struct reads as a default one and is no error.
  EXPECT_EQ(o.Inner, Pair{});
  EXPECT_EQ(o.Amount.text, "0");
}

TEST(EnvelopeReader, VarParameterComesBack) {
  const ITest& t = ITest::Get();
  Pair target{1, "old"};
  // The reply carries the result 5 and the var parameter; the braces hold the arguments as they
  // stand after the call.
  const std::string reply = t.Adjust.WriteReply(5, {3, Pair{4, "new"}});
  // target goes in with its old value and is overwritten from the reply.
  EXPECT_EQ(t.Adjust.ReadReply(reply, 3, target), 5);
  EXPECT_EQ(target, (Pair{4, "new"}));
}

TEST(EnvelopeReader, FaultRaisesWithItsText) {
  const ITest& t = ITest::Get();
  const std::string xml = Envelope(R"(<soap:Fault><faultcode>soap:Client.Login</faultcode>
      <faultstring>Session expired. Login As again</faultstring>
      <detail>more</detail></soap:Fault>)");
  try {
    // The fault text reaches the caller unchanged, without the "Invalid reply to" prefix that
    // malformed replies get, so it can be shown or compared as it is.
    t.Ping.ReadReply(xml);
    FAIL() << "no fault raised";
  } catch (const ESOAPFault& e) {
    EXPECT_STREQ(e.what(), "Session expired. Login As again");
    EXPECT_EQ(e.FaultCode(), "soap:Client.Login");
    EXPECT_EQ(e.Detail(), "more");
  }
  // A fault made by the project's own writer is recognised as well.
  EXPECT_THROW(t.Ping.ReadReply(WriteFault("x")), ESOAPFault);
}

TEST(EnvelopeReader, BadRepliesNameTheOperation) {
  const ITest& t = ITest::Get();
  const std::string resp = "<r:EchoResponse xmlns:r=\"urn:T-ITest\">";
  const std::string end = "</r:EchoResponse>";
  // The cases run from the outside in: XML, envelope, body, response element, return part, then
  // single fields. Fields are named by their path from the return part, such as return.Small, and
  // the offending text is quoted. 70000 fails because a short ends at 32767, and -1 because an
  // unsignedByte starts at 0.
  const struct {
    std::string xml;
    std::string message;
  } cases[] = {
      {"<html>Bad gateway", "Invalid reply to Echo: the reply is not XML"},
      {"", "Invalid reply to Echo: the reply is not XML"},
      {"<a/>", "Invalid reply to Echo: the reply is not a SOAP envelope"},
      {"<soap:Envelope xmlns:soap=\"x\"/>", "Invalid reply to Echo: the reply has no SOAP body"},
      {Envelope(""), "Invalid reply to Echo: the reply has no response element"},
      {Envelope("<r:AdjustResponse xmlns:r=\"urn:T-ITest\"><return>1</return></r:AdjustResponse>"),
       "Invalid reply to Echo: the reply holds AdjustResponse of 'urn:T-ITest' instead of "
       "EchoResponse of 'urn:T-ITest'"},
      {Envelope("<r:EchoResponse xmlns:r=\"urn:T-IOther\"><return/></r:EchoResponse>"),
       "Invalid reply to Echo: the reply holds EchoResponse of 'urn:T-IOther' instead of "
       "EchoResponse of 'urn:T-ITest'"},
      {Envelope("<Echo><return/></Echo>"),
       "Invalid reply to Echo: the reply holds Echo of '' instead of EchoResponse of "
       "'urn:T-ITest'"},
      {Envelope(resp + end), "Invalid reply to Echo: the reply lacks the return part"},
      {Envelope(resp + "<return><Small>70000</Small></return>" + end),
       "Invalid reply to Echo: 'return.Small' is not a valid short value: '70000'"},
      {Envelope(resp + "<return><Tiny>-1</Tiny></return>" + end),
       "Invalid reply to Echo: 'return.Tiny' is not a valid unsignedByte value: '-1'"},
      {Envelope(resp + "<return><Flag>yes</Flag></return>" + end),
       "Invalid reply to Echo: 'return.Flag' is not a valid boolean value: 'yes'"},
      {Envelope(resp + "<return><Amount>1,5</Amount></return>" + end),
       "Invalid reply to Echo: 'return.Amount' is not a valid decimal value: '1,5'"},
      {Envelope(resp + "<return>text</return>" + end),
       "Invalid reply to Echo: 'return' is not a Outer struct"},
      {Envelope(resp + "<return><Pairs>3</Pairs></return>" + end),
       "Invalid reply to Echo: 'return.Pairs' is not an array"},
      {Envelope(resp + "<return><Inner href=\"#nowhere\"/></return>" + end),
       "Invalid reply to Echo: 'return.Inner' refers to '#nowhere', which is not in the message"},
      {Envelope(resp + "<return><Small><x/></Small></return>" + end),
       "Invalid reply to Echo: 'return.Small' is not a single short value"},
  };
  for (const auto& c : cases) {
    try {
      t.Echo.ReadReply(c.xml, Outer{}, {});
      ADD_FAILURE() << "no error for " << c.xml;
    } catch (const ESOAPError& e) {
      // Only the start is compared, so further detail may follow the expected message.
      EXPECT_EQ(std::string(e.what()).substr(0, c.message.size()), c.message) << c.xml;
    }
  }
}

TEST(EnvelopeReader, WrongScalarTypesOfTheReturnPart) {
  const ITest& t = ITest::Get();
  // Digits followed by a letter must be refused as a whole and not read as 12.
  const std::string bad = Envelope(
      "<r:AdjustResponse xmlns:r=\"urn:T-ITest\"><return>12a</return>"
      "<Target><A>1</A></Target></r:AdjustResponse>");
  Pair target;
  EXPECT_THROW(t.Adjust.ReadReply(bad, 0, target), ESOAPError);
  // The return value is valid here, so the missing Target alone causes the error: a var parameter
  // must be present in the reply.
  const std::string noVar =
      Envelope("<r:AdjustResponse xmlns:r=\"urn:T-ITest\"><return>12</return></r:AdjustResponse>");
  EXPECT_THROW(t.Adjust.ReadReply(noVar, 0, target), ESOAPError);
  // One more than the largest 32-bit int, which must raise an error and not wrap round to a
  // negative result.
  const std::string big = Envelope(
      "<r:AdjustResponse xmlns:r=\"urn:T-ITest\"><return>2147483648</return>"
      "<Target/></r:AdjustResponse>");
  EXPECT_THROW(t.Adjust.ReadReply(big, 0, target), ESOAPError);
}

TEST(EnvelopeReader, SharedReferencesCannotExplode) {
  const ITest& t = ITest::Get();
  // Every item points at the same struct, whose items all point at one
  // more: decoding stays bounded by the size of the message.
  std::string holders;
  std::string pairs;
  // 2000 references to one holder, which itself has 2000 references to one pair, would decode to
  // 4,000,000 pairs from a message of only some 4000 elements.
  for (int i = 0; i < 2000; ++i) {
    holders += "<i href=\"#h\"/>";
    pairs += "<i href=\"#p\"/>";
  }
  const std::string xml = Envelope("<r:NestResponse xmlns:r=\"urn:T-ITest\"><return>" + holders +
                                   "</return></r:NestResponse>"
                                   "<t:Holder id=\"h\"><Pairs>" +
                                   pairs + "</Pairs></t:Holder><t:Pair id=\"p\"><A>1</A></t:Pair>");
  try {
    t.Nest.ReadReply(xml);
    FAIL() << "no error";
  } catch (const ESOAPError& e) {
    // The reader stops with an error of its own; it does not return a shortened list.
    EXPECT_STREQ(e.what(), "Invalid reply to Nest: the message holds too many values");
  }
  // A few shared references are fine.
  const std::string small = Envelope(
      "<r:NestResponse xmlns:r=\"urn:T-ITest\"><return><i href=\"#h\"/><i href=\"#h\"/></return>"
      "</r:NestResponse><t:Holder id=\"h\"><Pairs><i href=\"#p\"/><i "
      "href=\"#p\"/></Pairs></t:Holder>"
      "<t:Pair id=\"p\"><A>1</A></t:Pair>");
  // Two holders with two pairs each stay within the limit, so sharing in itself is not refused.
  EXPECT_EQ(t.Nest.ReadReply(small).size(), 2u);
}

TEST(EnvelopeReader, DeeplyNestedElementsDoNotExhaustTheStack) {
  const ITest& t = ITest::Get();
  std::string open;
  std::string close;
  // At this depth, a reader that calls itself once per level would be likely to run out of stack.
  for (int i = 0; i < 200000; ++i) {
    open += "<x>";
    close += "</x>";
  }
  const std::string xml = Envelope("<r:NestResponse xmlns:r=\"urn:T-ITest\"><return><i><Pairs>" +
                                   open + close + "</Pairs></i></return></r:NestResponse>");
  // The nesting below the first Pair is not part of the contract and is
  // skipped without descending into it.
  const std::vector<Holder> holders = t.Nest.ReadReply(xml);
  ASSERT_EQ(holders.size(), 1u);
  // The outermost x counts as the single item of Pairs. Its content matches no field of Pair, so
  // both fields keep their defaults.
  EXPECT_EQ(holders[0].Pairs, std::vector<Pair>{Pair{}});
  // ReadRequest has to cope with the same depth. It takes the name of the body's element as the
  // operation, even though this one is a reply.
  EXPECT_EQ(ReadRequest(xml).Operation(), "NestResponse");
}

TEST(EnvelopeReader, RequestOperationHeaderAndArguments) {
  const ITest& t = ITest::Get();
  const Outer o = SampleOuter();
  // Writes with the real writer and reads back, so both sides must agree on the header, the
  // references and the array format.
  const std::string xml =
      t.Echo.WriteRequest(HeaderFor(t.Echo.Info(), {"QWERT", 17}), o, std::vector<int32_t>{4, 5});
  const Request r = ReadRequest(xml);
  EXPECT_EQ(r.Namespace(), "urn:T-ITest");
  EXPECT_EQ(r.Operation(), "Echo");
  EXPECT_EQ(r.GetHeader(), (Header{HeaderKind::Requestor, "QWERT", 17, ""}));
  // The arguments come back as a tuple in the order the operation declares them.
  const auto [value, ids] = t.Echo.ReadArguments(r);
  EXPECT_EQ(value, o);
  EXPECT_EQ(ids, (std::vector<int32_t>{4, 5}));
  // The request does not carry Adjust's parameters.
  EXPECT_THROW(t.Adjust.ReadArguments(r), ESOAPError);
}

TEST(EnvelopeReader, RequestWithoutHeader) {
  const ITest& t = ITest::Get();
  // An empty header argument writes no header, and reading it back gives kind None.
  const Request r = ReadRequest(t.Hello.WriteRequest({}, "x"));
  EXPECT_EQ(r.GetHeader().kind, HeaderKind::None);
  EXPECT_EQ(r.Operation(), "Hello");
  EXPECT_THROW(ReadRequest("not xml"), ESOAPError);
  // A valid envelope with an empty body names no operation, so it is refused too.
  EXPECT_THROW(ReadRequest(Envelope("")), ESOAPError);
  // The session number is not an int. The error comes from ReadRequest itself, before anyone asks
  // for the header.
  const std::string badSession =
      Envelope("<r:Ping xmlns:r=\"urn:T-ITest\"/>",
               "<soap:Header><h:RequestorHeader xmlns:h=\"urn:VySoapClasses\"><DataID>A</DataID>"
               "<SessionID>x</SessionID></h:RequestorHeader></soap:Header>");
  EXPECT_THROW(ReadRequest(badSession), ESOAPError);
}

}  // namespace
}  // namespace qb::soap::testing
