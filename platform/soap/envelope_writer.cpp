/*
 * Builds an envelope as a pugixml tree and serialises it in one step at the end. The writer class
 * is driven in document order: optional header, body, operation element, then one part per value,
 * with faults going straight into the body. Writing a value recurses through arrays in place, but
 * a struct leaves only a reference behind and its content is appended to the body, so the body
 * must exist before any part is written. Namespace prefixes are handed out on demand and declared
 * on the envelope element, which works because nothing is output until the tree is saved.
 */
#include "platform/soap/envelope_writer.h"

#include <map>
#include <stdexcept>
#include <string_view>

#include <pugixml.hpp>

#include "platform/rtl/exception.h"
#include "platform/soap/decimal.h"

namespace qb::soap {

namespace {

// Collects the serialised document. A carriage return in a text must survive
// the receiver's line-end normalisation, so it goes as a character reference
// (the raw format writes no line ends of its own).
struct StringWriter : pugi::xml_writer {
  // pugixml may deliver the document in several chunks. Looking for a single character makes the
  // chunk borders harmless: "a\rb" becomes "a&#13;b" wherever it is cut.
  void write(const void* data, size_t size) override {
    std::string_view chunk(static_cast<const char*>(data), size);
    for (size_t cr = chunk.find('\r'); cr != std::string_view::npos; cr = chunk.find('\r')) {
      xml.append(chunk.substr(0, cr));
      xml += "&#13;";
      chunk.remove_prefix(cr + 1);
    }
    xml.append(chunk);
  }
  std::string xml;
};

class EnvelopeWriter {
 public:
  EnvelopeWriter() {
    envelope_ = doc_.append_child("SOAP-ENV:Envelope");
    Declare(envelope_, "SOAP-ENV", kEnvelopeNs);
    Declare(envelope_, "xsd", kXsdNs);
    Declare(envelope_, "xsi", kXsiNs);
    Declare(envelope_, "SOAP-ENC", kEncodingNs);
  }

  // Must run before StartBody, because children are written in the order they are appended and
  // SOAP requires the header ahead of the body.
  void WriteHeader(const Header& header) {
    if (header.kind == HeaderKind::None) {
      return;
    }
    pugi::xml_node h = envelope_.append_child("SOAP-ENV:Header");
    h.append_attribute("SOAP-ENV:encodingStyle") = std::string(kEncodingNs).c_str();
    const std::string type = Qualified(kSoapClassesNs, HeaderElementName(header.kind));
    pugi::xml_node e = h.append_child(type.c_str());
    e.append_attribute("xsi:type") = type.c_str();
    AppendScalar(e, "DataID", "xsd:string", header.DataID);
    AppendScalar(e, "SessionID", "xsd:int", std::to_string(header.SessionID));
    if (header.kind == HeaderKind::ServiceSigned) {
      AppendScalar(e, "Signature", "xsd:string", header.Signature);
    }
  }

  pugi::xml_node StartBody() {
    body_ = envelope_.append_child("SOAP-ENV:Body");
    body_.append_attribute("SOAP-ENV:encodingStyle") = std::string(kEncodingNs).c_str();
    return body_;
  }

  pugi::xml_node StartOperation(const std::string& ns, const std::string& name) {
    operation_ = body_.append_child(Qualified(ns, name).c_str());
    return operation_;
  }

  // Recurses with WriteValue, which calls back here for each struct field and array item.
  void WritePart(pugi::xml_node parent, const std::string& name, const Value& value) {
    pugi::xml_node e = parent.append_child(name.c_str());
    WriteValue(e, value);
  }

  pugi::xml_node Body() const { return body_; }

  std::string Save() {
    StringWriter out;
    // The declaration is written by hand to state the encoding, so pugixml's own is switched off
    // below. Raw format adds no indentation that a receiver could take for content.
    out.xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    doc_.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    // The explicit move avoids a copy, as a member of a local object is not moved implicitly on
    // return.
    return std::move(out.xml);
  }

 private:
  static void Declare(pugi::xml_node e, const char* prefix, std::string_view ns) {
    e.append_attribute((std::string("xmlns:") + prefix).c_str()) = std::string(ns).c_str();
  }

  // "NSn:name", declaring the namespace on the envelope the first time.
  std::string Qualified(std::string_view ns, std::string_view name) {
    auto it = prefixes_.find(std::string(ns));
    if (it == prefixes_.end()) {
      // Numbered by first use: the first namespace gets NS1, the second NS2, and later uses of
      // either find the same prefix again.
      std::string prefix = "NS" + std::to_string(prefixes_.size() + 1);
      Declare(envelope_, prefix.c_str(), ns);
      it = prefixes_.emplace(std::string(ns), prefix).first;
    }
    return it->second + ":" + std::string(name);
  }

  static void AppendScalar(pugi::xml_node parent, const char* name, const char* type,
                           const std::string& text) {
    pugi::xml_node e = parent.append_child(name);
    e.append_attribute("xsi:type") = type;
    e.text().set(text.c_str());
  }

  // Asking for a struct's name may declare its namespace on the envelope as a side effect.
  std::string TypeName(const TypeInfo& type) {
    switch (type.kind) {
      case Kind::Struct:
        return Qualified(type.ns, type.name);
      case Kind::Array:
        return "SOAP-ENC:Array";
      default:
        return "xsd:" + type.name;
    }
  }

  static std::string ScalarText(const Value& value) {
    switch (value.type->kind) {
      case Kind::Boolean:
        return value.integer != 0 ? "true" : "false";
      case Kind::Decimal:
        // A locale-formatted amount ("1,5") would reach the peer as garbage.
        if (!IsDecimalText(value.text)) {
          throw EConvertError("'" + value.text + "' is not a valid decimal value");
        }
        return value.text;
      case Kind::String:
        return value.text;
      // The remaining kinds are the integer ones, which share the 64-bit integer field.
      default:
        return std::to_string(value.integer);
    }
  }

  void WriteValue(pugi::xml_node e, const Value& value) {
    // The value must carry a type; an untyped one, such as the result of a procedure, cannot be
    // written.
    const TypeInfo& type = *value.type;
    if (type.kind == Kind::Struct) {
      // Every struct value gets an id of its own, even if an equal one was written before. The
      // number is taken before the fields are written, so nested structs get higher ones: an outer
      // struct with id 1 may hold a field with href "#2".
      const std::string id = std::to_string(++lastId_);
      e.append_attribute("href") = ("#" + id).c_str();
      const std::string qualified = Qualified(type.ns, type.name);
      // Appended to the body rather than to the referring element, so it follows the operation
      // element and carries the id that FirstRootElement skips when reading.
      pugi::xml_node s = body_.append_child(qualified.c_str());
      s.append_attribute("id") = id.c_str();
      s.append_attribute("xsi:type") = qualified.c_str();
      // Fields and items are paired by position alone, so a differing count would put values under
      // wrong names or read past the end.
      if (value.items.size() != type.fields.size()) {
        throw std::logic_error("struct value of " + type.name + " does not match its fields");
      }
      for (size_t i = 0; i < type.fields.size(); ++i) {
        WritePart(s, type.fields[i].name, value.items[i]);
      }
      return;
    }
    e.append_attribute("xsi:type") = TypeName(type).c_str();
    if (type.kind == Kind::Array) {
      // Combines the item type with the length: three integers give "xsd:int[3]". An array of
      // structs names the struct type, though its items are written as references.
      const std::string arrayType =
          TypeName(*type.element) + "[" + std::to_string(value.items.size()) + "]";
      e.append_attribute("SOAP-ENC:arrayType") = arrayType.c_str();
      for (const Value& item : value.items) {
        WritePart(e, "item", item);
      }
      return;
    }
    e.text().set(ScalarText(value).c_str());
  }

  pugi::xml_document doc_;
  pugi::xml_node envelope_;
  pugi::xml_node body_;
  pugi::xml_node operation_;
  // Maps namespace URI to prefix; entries are not removed, which keeps the size-based numbering
  // unique.
  std::map<std::string, std::string> prefixes_;
  int lastId_ = 0;
};

}  // namespace

std::string WriteRequest(const OperationInfo& op, const Header& header,
                         const std::vector<Value>& args) {
  // A wrong count is a programming error, not bad input, hence logic_error rather than a SOAP
  // error.
  if (args.size() != op.params.size()) {
    throw std::logic_error(op.name + ": wrong number of arguments");
  }
  EnvelopeWriter w;
  w.WriteHeader(header);
  w.StartBody();
  pugi::xml_node e = w.StartOperation(op.owner->ns, op.name);
  for (size_t i = 0; i < args.size(); ++i) {
    w.WritePart(e, op.params[i].name, args[i]);
  }
  return w.Save();
}

std::string WriteReply(const OperationInfo& op, const Value* result,
                       const std::vector<Value>& vars) {
  EnvelopeWriter w;
  w.StartBody();
  pugi::xml_node e = w.StartOperation(op.owner->ns, op.ResponseName());
  if (op.result != nullptr) {
    if (result == nullptr) {
      throw std::logic_error(op.name + ": reply without its result");
    }
    w.WritePart(e, "return", *result);
  }
  // Counts var parameters only: for parameters In, Var, In, Var the two Var ones take vars[0] and
  // vars[1]. Too few values raise an error; surplus ones are ignored.
  size_t next = 0;
  for (const ParamInfo& p : op.params) {
    if (p.mode == ParamMode::Var) {
      if (next >= vars.size()) {
        throw std::logic_error(op.name + ": reply without var parameter " + p.name);
      }
      w.WritePart(e, p.name, vars[next++]);
    }
  }
  return w.Save();
}

std::string WriteFault(std::string_view faultString, std::string_view faultCode) {
  EnvelopeWriter w;
  pugi::xml_node fault = w.StartBody().append_child("SOAP-ENV:Fault");
  // The fault's children carry no prefix because SOAP 1.1 defines them as unqualified.
  fault.append_child("faultcode").text().set(std::string(faultCode).c_str());
  fault.append_child("faultstring").text().set(std::string(faultString).c_str());
  return w.Save();
}

}  // namespace qb::soap
