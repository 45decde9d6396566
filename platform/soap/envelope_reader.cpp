/*
 * Parses SOAP envelopes with pugixml and turns their parts into Value trees, led by the type
 * descriptions of the operation rather than by the types the message claims. Both directions share
 * the same steps: parse and locate header and body, pick the operation or response element, then
 * decode each declared part by name. Decoding recurses through structs and arrays, following
 * references by way of an id index built over the whole document. A reply is read in one go,
 * whereas a request keeps its parsed document so that its arguments can be decoded once the caller
 * has found the operation. Malformed input raises ESOAPError, with the path of the offending value
 * where one is being decoded.
 */
#include "platform/soap/envelope_reader.h"

#include <charconv>
#include <cstdint>
#include <unordered_map>

#include <pugixml.hpp>

#include "platform/rtl/trim.h"
#include "platform/soap/decimal.h"
#include "platform/soap/soap_errors.h"

namespace qb::soap {

namespace {

// Names are compared without their prefix because each sender chooses its own prefixes.
std::string_view LocalName(const char* name) {
  std::string_view n(name);
  const size_t colon = n.find(':');
  return colon == std::string_view::npos ? n : n.substr(colon + 1);
}

pugi::xml_node ChildByLocalName(pugi::xml_node parent, std::string_view name) {
  for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling()) {
    if (c.type() == pugi::node_element && LocalName(c.name()) == name) {
      return c;
    }
  }
  return {};
}

// Namespace declarations are skipped since "xmlns:nil" also has the local name "nil" and would
// otherwise pass for the attribute.
pugi::xml_attribute AttributeByLocalName(pugi::xml_node e, std::string_view name) {
  for (pugi::xml_attribute a = e.first_attribute(); a; a = a.next_attribute()) {
    if (LocalName(a.name()) == name && std::string_view(a.name()).substr(0, 6) != "xmlns:") {
      return a;
    }
  }
  return {};
}

// The namespace URI of an element's prefix, looked up through its ancestors.
std::string NamespaceOf(pugi::xml_node e) {
  std::string_view name(e.name());
  const size_t colon = name.find(':');
  // For "a:Foo" this looks for "xmlns:a"; an unprefixed name uses the default namespace
  // declaration.
  const std::string attr =
      colon == std::string_view::npos ? "xmlns" : "xmlns:" + std::string(name.substr(0, colon));
  // The search starts at the element itself, so the nearest declaration wins, as XML scoping
  // requires. An undeclared prefix yields an empty string.
  for (pugi::xml_node n = e; n; n = n.parent()) {
    if (pugi::xml_attribute a = n.attribute(attr.c_str())) {
      return a.value();
    }
  }
  return {};
}

// The first element child that is not a multi-reference value.
pugi::xml_node FirstRootElement(pugi::xml_node body) {
  // Multi-reference values sit in the body beside the operation element and may even precede it;
  // the id attribute tells them apart.
  for (pugi::xml_node c = body.first_child(); c; c = c.next_sibling()) {
    if (c.type() == pugi::node_element && !c.attribute("id")) {
      return c;
    }
  }
  return {};
}

// Joins the element's own text and CDATA pieces, since one value can be split over several nodes.
// Text inside child elements is left out, and a null node gives an empty string.
std::string TextOf(pugi::xml_node e) {
  std::string text;
  for (pugi::xml_node c = e.first_child(); c; c = c.next_sibling()) {
    if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) {
      text += c.value();
    }
  }
  return text;
}

bool HasElementChild(pugi::xml_node e) {
  for (pugi::xml_node c = e.first_child(); c; c = c.next_sibling()) {
    if (c.type() == pugi::node_element) {
      return true;
    }
  }
  return false;
}

// Accepts surrounding blanks and one leading plus, which std::from_chars would refuse. After the
// plus is removed a minus must not follow, or "+-5" would read as -5. The whole text must be
// consumed, so "12x" fails, and out is left untouched on failure.
bool ParseInteger(std::string_view text, int64_t low, int64_t high, int64_t& out) {
  text = Trim(text);
  if (!text.empty() && text[0] == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text[0] == '-') {
      return false;
    }
  }
  int64_t v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || v < low ||
      v > high) {
    return false;
  }
  out = v;
  return true;
}

// Every element carrying an id, and how many elements there are.
class IdIndex : public pugi::xml_tree_walker {
 public:
  bool for_each(pugi::xml_node& node) override {
    if (node.type() == pugi::node_element) {
      ++elements;
      if (pugi::xml_attribute id = node.attribute("id")) {
        // With duplicate ids the first element in document order is kept, because emplace does not
        // overwrite.
        ids.emplace(id.value(), node);
      }
    }
    // Returning true keeps the traversal going; false would stop it early and leave the index
    // incomplete.
    return true;
  }

  std::unordered_map<std::string, pugi::xml_node> ids;
  size_t elements = 0;
};

// Decodes the parts of one message. The index holds handles into the document, so the document
// must outlive the decoder and stay unchanged while it is in use.
class Decoder {
 public:
  Decoder(pugi::xml_document& doc, std::string context) : context_(std::move(context)) {
    // The index must be complete before the budget is set, as the element count feeds it: 10
    // elements allow 8 * 10 + 64 = 144 decoded values.
    doc.traverse(index_);
    // A value may be referenced more than once, but a small message must not
    // expand into an unbounded tree.
    budget_ = 8 * index_.elements + 64;
  }

  [[noreturn]] void Fail(const std::string& what) const {
    throw ESOAPError(context_ + ": " + what);
  }

  Value Decode(pugi::xml_node e, const TypeInfo& type, const std::string& where) {
    // References are followed first because the nil mark and the content belong to the target, not
    // to the element that points at it.
    e = Resolve(e, where);
    if (budget_ == 0) {
      Fail("the message holds too many values");
    }
    // Charged per decoded value, not per element: a struct referenced three times pays three
    // times, along with its fields.
    --budget_;
    if (pugi::xml_attribute nil = AttributeByLocalName(e, "nil")) {
      const std::string_view v = Trim(nil.value());
      if (v == "true" || v == "1") {
        return DefaultValue(type);
      }
    }
    Value v;
    // The value keeps a pointer to the type description, which therefore has to outlive it.
    v.type = &type;
    switch (type.kind) {
      case Kind::Struct:
        DecodeStruct(e, type, where, v);
        break;
      case Kind::Array:
        DecodeArray(e, type, where, v);
        break;
      default:
        DecodeScalar(e, type, where, v);
        break;
    }
    return v;
  }

 private:
  pugi::xml_node Resolve(pugi::xml_node e, const std::string& where) {
    // The cap ends circular references. A chain of 15 references still resolves, since the last
    // round is needed to see that the target has no href; a sixteenth fails.
    for (int hops = 0; hops < 16; ++hops) {
      pugi::xml_attribute href = e.attribute("href");
      if (!href) {
        return e;
      }
      std::string_view ref(href.value());
      if (ref.empty() || ref[0] != '#') {
        Fail("'" + where + "' refers to '" + std::string(ref) + "', which is not in the message");
      }
      auto it = index_.ids.find(std::string(ref.substr(1)));
      if (it == index_.ids.end()) {
        Fail("'" + where + "' refers to '" + std::string(ref) + "', which is not in the message");
      }
      e = it->second;
    }
    Fail("'" + where + "' has a reference chain that does not end");
  }

  // Walks the declared fields, not the children, so items line up with type.fields whatever order
  // the sender used. Absent fields get their default and undeclared children are ignored. An empty
  // element thus gives a struct of defaults, while bare text is an error.
  void DecodeStruct(pugi::xml_node e, const TypeInfo& type, const std::string& where, Value& v) {
    if (!HasElementChild(e) && !Trim(TextOf(e)).empty()) {
      Fail("'" + where + "' is not a " + type.name + " struct");
    }
    v.items.reserve(type.fields.size());
    for (const FieldInfo& f : type.fields) {
      pugi::xml_node c = ChildByLocalName(e, f.name);
      v.items.push_back(c ? Decode(c, *f.type, where + "." + f.name) : DefaultValue(*f.type));
    }
  }

  // Each child element counts as an item whatever its name, and the length comes from the children
  // found, not from any declared array size. The index goes into the path, giving names such as
  // "return[2].Price" in errors.
  void DecodeArray(pugi::xml_node e, const TypeInfo& type, const std::string& where, Value& v) {
    if (!HasElementChild(e) && !Trim(TextOf(e)).empty()) {
      Fail("'" + where + "' is not an array");
    }
    size_t n = 0;
    for (pugi::xml_node c = e.first_child(); c; c = c.next_sibling()) {
      if (c.type() == pugi::node_element) {
        v.items.push_back(Decode(c, *type.element, where + "[" + std::to_string(n++) + "]"));
      }
    }
  }

  void DecodeScalar(pugi::xml_node e, const TypeInfo& type, const std::string& where, Value& v) {
    if (HasElementChild(e)) {
      Fail("'" + where + "' is not a single " + type.name + " value");
    }
    std::string text = TextOf(e);
    bool ok = true;
    switch (type.kind) {
      case Kind::Int:
        // The integer is stored in 64 bits for all integer kinds, so the declared range is
        // enforced here: 40000 passes as an Int but fails as a Short.
        ok = ParseInteger(text, INT32_MIN, INT32_MAX, v.integer);
        break;
      case Kind::Short:
        ok = ParseInteger(text, INT16_MIN, INT16_MAX, v.integer);
        break;
      case Kind::UnsignedByte:
        ok = ParseInteger(text, 0, UINT8_MAX, v.integer);
        break;
      case Kind::Boolean: {
        const std::string_view t = Trim(text);
        ok = t == "true" || t == "false" || t == "1" || t == "0";
        v.integer = (t == "true" || t == "1") ? 1 : 0;
        break;
      }
      case Kind::Decimal:
        v.text = std::string(Trim(text));
        ok = IsDecimalText(v.text);
        break;
      default:
        // Other kinds keep their text exactly as sent, blanks included, and cannot fail.
        v.text = std::move(text);
        return;
    }
    if (!ok) {
      Fail("'" + where + "' is not a valid " + type.name + " value: '" + TextOf(e) + "'");
    }
  }

  std::string context_;
  IdIndex index_;
  size_t budget_ = 0;
};

// Handles into the parsed document, valid only while it lives. The header may be null, which
// callers can iterate as an empty node; Parse guarantees the body.
struct Envelope {
  pugi::xml_node header;
  pugi::xml_node body;
};

Envelope Parse(pugi::xml_document& doc, std::string_view xml, const std::string& context,
               const char* what) {
  // pugixml parses a copy of the buffer, so the caller's text need not outlive this call.
  const pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size());
  if (!parsed) {
    throw ESOAPError(context + ": the " + what + " is not XML (" + parsed.description() + ")");
  }
  pugi::xml_node root = doc.document_element();
  if (!root || LocalName(root.name()) != "Envelope") {
    throw ESOAPError(context + ": the " + what + " is not a SOAP envelope");
  }
  Envelope env{ChildByLocalName(root, "Header"), ChildByLocalName(root, "Body")};
  if (!env.body) {
    throw ESOAPError(context + ": the " + what + " has no SOAP body");
  }
  return env;
}

// Missing fault children come through as empty strings. Only text directly inside detail is kept,
// not that of nested elements.
[[noreturn]] void RaiseFault(pugi::xml_node fault) {
  throw ESOAPFault(TextOf(ChildByLocalName(fault, "faultstring")),
                   std::string(Trim(TextOf(ChildByLocalName(fault, "faultcode")))),
                   TextOf(ChildByLocalName(fault, "detail")));
}

}  // namespace

Reply ReadReply(std::string_view xml, const OperationInfo& op) {
  const std::string context = "Invalid reply to " + op.name;
  pugi::xml_document doc;
  const Envelope env = Parse(doc, xml, context, "reply");
  // Checked before the response element, because a fault is itself a body element and would
  // otherwise be reported as a wrong response.
  if (pugi::xml_node fault = ChildByLocalName(env.body, "Fault")) {
    RaiseFault(fault);
  }
  pugi::xml_node response = FirstRootElement(env.body);
  if (!response) {
    throw ESOAPError(context + ": the reply has no response element");
  }
  // The reply of another operation or interface is not this one's.
  const std::string responseNs = NamespaceOf(response);
  if (LocalName(response.name()) != op.ResponseName() || responseNs != op.owner->ns) {
    throw ESOAPError(context + ": the reply holds " + std::string(LocalName(response.name())) +
                     " of '" + responseNs + "' instead of " + op.ResponseName() + " of '" +
                     op.owner->ns + "'");
  }
  Decoder decoder(doc, context);
  Reply reply;
  if (op.result != nullptr) {
    pugi::xml_node ret = ChildByLocalName(response, "return");
    if (!ret) {
      // Other servers name the return part differently; it is the one that
      // is not a var parameter.
      for (pugi::xml_node c = response.first_child(); c && !ret; c = c.next_sibling()) {
        if (c.type() != pugi::node_element) {
          continue;
        }
        bool isVar = false;
        // A candidate is rejected if its name matches any var parameter; the first child element
        // that matches none becomes the result.
        for (const ParamInfo& p : op.params) {
          isVar = isVar || (p.mode == ParamMode::Var && LocalName(c.name()) == p.name);
        }
        if (!isVar) {
          ret = c;
        }
      }
    }
    if (!ret) {
      throw ESOAPError(context + ": the reply lacks the return part");
    }
    reply.result = decoder.Decode(ret, *op.result, "return");
  }
  // Collected in declaration order, whatever the order in the reply, because Op::ReadReply hands
  // them out to its arguments by position.
  for (const ParamInfo& p : op.params) {
    if (p.mode != ParamMode::Var) {
      continue;
    }
    pugi::xml_node part = ChildByLocalName(response, p.name);
    if (!part) {
      throw ESOAPError(context + ": the reply lacks the " + p.name + " part");
    }
    reply.vars.push_back(decoder.Decode(part, *p.type, p.name));
  }
  return reply;
}

// Held through a pointer so that moving a Request leaves the document in place and the operation
// handle valid. It also keeps pugixml out of the header.
struct Request::Document {
  pugi::xml_document doc;
  pugi::xml_node operation;
};

// The special members are defined here because unique_ptr needs the complete Document to destroy
// it.
Request::Request() : doc_(std::make_unique<Document>()) {}
Request::Request(Request&&) noexcept = default;
Request& Request::operator=(Request&&) noexcept = default;
Request::~Request() = default;

Request ReadRequest(std::string_view xml) {
  const std::string context = "Invalid request";
  Request r;
  const Envelope env = Parse(r.doc_->doc, xml, context, "request");
  for (pugi::xml_node h = env.header.first_child(); h; h = h.next_sibling()) {
    // Text and comment nodes get an empty name, so the test below skips them along with unknown
    // headers.
    const std::string_view name = h.type() == pugi::node_element ? LocalName(h.name()) : "";
    if (name != "RequestorHeader" && name != "ServiceHeader") {
      continue;
    }
    r.header_.kind = name == "RequestorHeader" ? HeaderKind::Requestor : HeaderKind::Service;
    r.header_.DataID = TextOf(ChildByLocalName(h, "DataID"));
    if (pugi::xml_node session = ChildByLocalName(h, "SessionID")) {
      int64_t id = 0;
      if (!ParseInteger(TextOf(session), INT32_MIN, INT32_MAX, id)) {
        throw ESOAPError(context + ": the header's SessionID is not a valid int value");
      }
      r.header_.SessionID = static_cast<int32_t>(id);
    }
    // The presence of the element decides, even if it is empty, and replaces the kind taken from
    // the header's name.
    if (pugi::xml_node signature = ChildByLocalName(h, "Signature")) {
      r.header_.kind = HeaderKind::ServiceSigned;
      r.header_.Signature = TextOf(signature);
    }
    // Only the first recognised header is read; later ones are ignored.
    break;
  }
  r.doc_->operation = FirstRootElement(env.body);
  if (!r.doc_->operation) {
    throw ESOAPError(context + ": the request names no operation");
  }
  r.operation_ = std::string(LocalName(r.doc_->operation.name()));
  r.ns_ = NamespaceOf(r.doc_->operation);
  return r;
}

std::vector<Value> Request::Arguments(const OperationInfo& op) const {
  const std::string context = "Invalid request for " + op.name;
  // Indexes the whole document, not just the operation element, since referenced structs lie
  // elsewhere in the body. Each call builds a new decoder and so starts with a full budget.
  Decoder decoder(doc_->doc, context);
  std::vector<Value> args;
  args.reserve(op.params.size());
  for (const ParamInfo& p : op.params) {
    pugi::xml_node part = ChildByLocalName(doc_->operation, p.name);
    if (!part) {
      throw ESOAPError(context + ": missing parameter " + p.name);
    }
    args.push_back(decoder.Decode(part, *p.type, p.name));
  }
  return args;
}

}  // namespace qb::soap
