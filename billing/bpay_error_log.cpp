/*
 * Collects the problems of an import and renders them as a page. Add cuts the problem to the room
 * its reference leaves and inserts the entry at its sorted place, so Html can write the entries in
 * one pass, escaping the texts as it goes.
 */
#include "billing/bpay_error_log.h"

#include <QString>
#include <algorithm>

#include "core/short_string_list.h"
#include "core/text_helpers.h"
#include "platform/rtl/format.h"

namespace qb {

namespace {

QString Q(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// & < > and " as HTML entities.
std::string HtmlEscaped(std::string_view text) {
  return Q(text).toHtmlEscaped().toStdString();
}

}  // namespace

void TBPAYErrorLog::Add(std::string_view transactionRef, std::string_view problem) {
  // A reference of length 20 leaves 234 characters for the problem.
  TBPAYError entry{std::string(transactionRef),
                   CutToChars(problem, kMaxEntryChars - ShortStrLength(transactionRef))};
  const QString key = Q(transactionRef);
  // The upper bound lies behind entries with an equal reference, so these keep the order they were
  // added in: "abc" added after "ABC" stays after it.
  const auto after = std::upper_bound(
      entries_.begin(), entries_.end(), key, [](const QString& k, const TBPAYError& e) {
        return k.compare(Q(e.TransactionRef), Qt::CaseInsensitive) < 0;
      });
  entries_.insert(after, std::move(entry));
}

std::string TBPAYErrorLog::Html(std::string_view serviceName) const {
  std::string html = "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">\r\n" +
                     Format("<HTML><HEAD>%s<TITLE>%s</TITLE></HEAD>\r\n",
                            "<META http-equiv=Content-Type content=\"text/html; charset=utf-8\">",
                            HtmlEscaped(serviceName)) +
                     "<BODY><TABLE border><TR><TH>Payment Reference</TH><TH>Problem</TH></TR>\r\n";
  for (const TBPAYError& entry : entries_) {
    html += Format("<TR><TD>%s</TD><TD>%s</TD></TR>\r\n", HtmlEscaped(entry.TransactionRef),
                   HtmlEscaped(entry.Problem));
  }
  return html + "</TABLE></BODY></HTML>\r\n";
}

}  // namespace qb
