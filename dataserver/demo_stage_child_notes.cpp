// Demo data: the texts of the children's notes, several lines each, one
// note left with an empty text.

#include <string>

#include "dataserver/demo_stages.h"

namespace qb {

namespace {

// Gives every row of ChildNotes one row in ChildNoteTexts, in NoteID order. The note's topic
// selects a pair of texts by how it begins, and a random draw selects one of the two. The first
// note gets an empty text whatever its topic.
struct NoteTexts {
  const char* topicStart;
  const char* texts[2];
};

const NoteTexts kTexts[] = {
    {"Asthma",
     {"Puffer (Ventolin) is in the front pocket of the school bag.\r\nTwo puffs before sport "
      "and when wheezy.\r\nCall a parent if it is needed more than twice in a session.",
      "Mild asthma, worse in cold weather.\r\nAsthma plan signed by the GP on file.\r\nSpacer "
      "kept in the office first aid kit."}},
    {"Peanut",
     {"Anaphylactic to peanuts and tree nuts.\r\nEpiPen Jr in the red pouch, second one in the "
      "office.\r\nNo food sharing at any time; check every party food label.",
      "Peanut allergy confirmed by allergist.\r\nAction plan displayed in the kitchen.\r\nCall "
      "000 first, then the parents."}},
    {"Eczema",
     {"Apply QV cream to hands and elbows after lunch.\r\nCotton gloves for sand play.",
      "Eczema flares with wool and heat.\r\nSorbolene only, no other creams.\r\nLet parents "
      "know if the skin is broken."}},
    {"Hay fever",
     {"Antihistamine given at home in the morning.\r\nKeep indoors on high pollen days if "
      "possible.",
      "Hay fever from September to November.\r\nEye drops in the office, one drop each eye "
      "at lunch."}},
    {"Lactose",
     {"No cow's milk; soy or oat milk only.\r\nSmall amounts of cheese are fine.",
      "Lactose intolerant - milk brought from home in a labelled bottle.\r\nCheck the "
      "afternoon tea menu with the cook."}},
};

// The value of which must be 0 or 1, as it indexes the pair unchecked.
const char* TextFor(const std::string& topic, int which) {
  for (const NoteTexts& t : kTexts) {
    // True only when the topic starts with topicStart, in the same case: "Peanut allergy" matches
    // "Peanut", but "Severe asthma" does not match "Asthma".
    if (topic.rfind(t.topicStart, 0) == 0) {
      return t.texts[which];
    }
  }
  // A topic that matches nothing, an empty one included, gets an asthma text, so the result is
  // never null.
  return kTexts[0].texts[which];
}

}  // namespace

void DemoChildNoteTextsStage(DemoStageContext& demo) {
  SqliteDb& db = demo.db;
  SqliteStatement notes =
      db.Prepare("SELECT NoteID, IFNULL(Topic, '') FROM ChildNotes ORDER BY NoteID");
  SqliteStatement add = db.Prepare("INSERT INTO ChildNoteTexts (NoteID, NoteText) VALUES (?, ?)");
  bool first = true;
  while (notes.Step()) {
    // The first note makes no random draw. AddBlankLinesToNotes skips empty texts, so this one
    // stays empty.
    const std::string text = first ? std::string() : TextFor(notes.Text(1), demo.rng.Below(2));
    first = false;
    add.Bind(1, notes.Int(0)).Bind(2, text);
    add.Run();
    add.Reset();
  }
}

}  // namespace qb
