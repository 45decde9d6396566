/*
 * Collects a new session type page by page and sends it to the server. The pages share one
 * TWizardRec by reference: initializePage prepares a page's controls from it, and clicks or
 * validatePage write the answers back, so a later page sees what an earlier one stored. Picking a
 * sample on the name page presets the times, funding and abbreviation, which the later pages then
 * offer for change. The funding page depends on the site and the finish time, so it must come
 * after both. RunNewSessTypeWizard prepares the record, runs the wizard and converts the times
 * from day fractions to seconds.
 */
#include "sessions/ui/new_sess_type_wizard.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QVBoxLayout>
#include <climits>
#include <cmath>

#include "core/day_numbers.h"
#include "core/message_table.h"
#include "platform/msgbox/message_box.h"
#include "platform/msgbox/time_entry.h"
#include "platform/rtl/format.h"
#include "platform/ui/help_topics.h"
#include "server/service_records.h"
#include "server/vy_data_module.h"
#include "sessions/ui/max_attend_entry.h"
#include "sessions/ui/up_down.h"
#include "shell/controls/dialog_items.h"

namespace qb {

namespace {

constexpr int kMinutesPerDay = 1440;
constexpr int kArrowMinutes = 15;
constexpr int kNameEditMax = 25;
constexpr int kNameReadMax = 31;
constexpr int kTimeReadMax = 15;
constexpr int kMaxAttendDigits = 7;
constexpr int kAbbrevMax = 5;
constexpr size_t kRecordNameMax = 31;
// A session ending before this part of the day (about 9:30 AM) is a
// before-school session.
constexpr double kBeforeSchoolEnd = 0.396;
constexpr int kMsgNameExists = 1;
constexpr int kNameExistsCaption = 0;
constexpr int kMsgNoFundingCaption = 115;
constexpr int kNoFundingText = 167;
// Bit n stands for site type n, so types 1 and 3 give 2 + 8 = 10. The location page and
// RunNewSessTypeWizard test SiteType for the same two values; keep the three in step.
constexpr TSiteTypes kSchoolAgeSites = (1 << 1) | (1 << 3);

struct TSample {
  int Id;
  const char* Name;
  int StartMinutes, EndMinutes;
  uint8_t CareType;
  const char* Abbrev;
};

// Times are minutes after midnight, so 15 * 60 + 30 is 3:30 PM. Id is the radio button's control
// id on the name page. The click handlers keep references to these rows, which works because the
// array lives as long as the program.
const TSample kSamples[] = {
    {103, "After School Care", 15 * 60 + 30, 18 * 60, 1, "ASC"},
    {104, "Before School Care", 7 * 60, 9 * 60, 2, "BSC"},
    {105, "Pupil Free Day", 7 * 60, 18 * 60, 1, "PFD"},
    {106, "Prep Early Finish", 14 * 60 + 30, 15 * 60 + 30, 1, "PEF"},
    {107, "Vacation Care", 7 * 60 + 30, 18 * 60, 3, "VAC"},
    {108, "End of Term ASC", 14 * 60 + 30, 18 * 60, 1, "ASC-E"},
};

// CareType doubles as the button's id in the QButtonGroup, so a click reports the care type
// directly and group_->button(0) is "Not funded".
const struct {
  int Id;
  const char* Caption;
  uint8_t CareType;
} kFundingButtons[] = {{104, "After School Care", 1},
                       {105, "Before School Care", 2},
                       {106, "Vacation Care", 3},
                       {107, "Not funded", 0}};

// A time of day is kept as a fraction of a day: 930 minutes (3:30 PM) / 1440 = 0.6458.
TDateTime MinutesToTime(int minutes) {
  return static_cast<double>(minutes) / kMinutesPerDay;
}

QString Text(const std::string& s) {
  return QString::fromStdString(s);
}

bool SameName(const std::string& a, const char* b) {
  return Text(a).compare(QString::fromUtf8(b), Qt::CaseInsensitive) == 0;
}

// A wizard page: its title in 12-point semibold Arial, then its prompts in
// 10-point semibold MS Sans Serif.
class TWizardPage : public QWizardPage {
 public:
  // The layout is made here with the title already in it, so whatever a derived constructor adds
  // to layout_ lands below the title in the order it is added.
  TWizardPage(TWizardRec& rec, const char* title) : rec_(rec) {
    auto* titleLabel = new QLabel(QString::fromUtf8(title), this);
    SetDlgItemId(titleLabel, 101);
    titleLabel->setFont(QFont(QStringLiteral("Arial"), 12, QFont::DemiBold));
    layout_ = new QVBoxLayout(this);
    layout_->addWidget(titleLabel);
  }

 protected:
  QLabel* AddPrompt(const char* text) {
    auto* prompt = new QLabel(QString::fromUtf8(text), this);
    prompt->setWordWrap(true);
    prompt->setFont(QFont(QStringLiteral("MS Sans Serif"), 10, QFont::DemiBold));
    layout_->addWidget(prompt);
    return prompt;
  }

  // The caller's record, not a copy; it must outlive the page.
  TWizardRec& rec_;
  QVBoxLayout* layout_;
};

class TLocationPage : public TWizardPage {
 public:
  explicit TLocationPage(TWizardRec& rec) : TWizardPage(rec, "Location of Session") {
    AddPrompt("Select the site where sessions of this type are held:");
    list_ = new QListWidget(this);
    SetDlgItemId(list_, 102);
    layout_->addWidget(list_, 1);
    connect(list_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { Chosen(item); });
  }

  // Rebuilds the list on each entry to the page and marks the site already chosen. setCurrentItem
  // does not raise itemClicked, so restoring the choice does not bring up the funding notice
  // again.
  void initializePage() override {
    list_->clear();
    for (int i = 0; const TLocationRec* site = rec_.Sites->GetLocation(i); ++i) {
      if (site->SiteType != 1 && site->SiteType != 3) {
        continue;
      }
      auto* item = new QListWidgetItem(Text(LocationName(*site)), list_);
      item->setData(Qt::UserRole, site->LocationID);
      if (site->LocationID == rec_.LocationID) {
        list_->setCurrentItem(item);
      }
    }
  }

  // Next stays disabled until a site is stored. The wizard asks again when completeChanged is
  // emitted, so Chosen must emit it after it sets the id.
  bool isComplete() const override { return rec_.LocationID != 0; }

 private:
  // The site is stored before its funding is looked at. A site with no care type flag set brings
  // up a notice but remains chosen, since unfunded session types can still be made for it.
  void Chosen(QListWidgetItem* item) {
    rec_.LocationID = item->data(Qt::UserRole).toInt();
    Q_EMIT completeChanged();
    const TLocationRec* site = rec_.Sites->FindByID(rec_.LocationID);
    const bool funded = site && std::any_of(std::begin(site->CareTypes), std::end(site->CareTypes),
                                            [](uint8_t flag) { return flag != 0; });
    if (site && !funded) {
      MsgBoxCaptionId(this, Format(LoadStr(kNoFundingText), LocationName(*site)),
                      kMsgNoFundingCaption, MB_ICONINFORMATION);
    }
  }

  QListWidget* list_;
};

class TSessNamePage : public TWizardPage {
 public:
  explicit TSessNamePage(TWizardRec& rec) : TWizardPage(rec, "Name of Session Type") {
    AddPrompt("Choose one of these sample session types, or enter a name of your own:");
    auto* grid = new QGridLayout;
    int row = 0;
    for (const TSample& sample : kSamples) {
      auto* radio = new QRadioButton(QString::fromUtf8(sample.Name), this);
      SetDlgItemId(radio, sample.Id);
      // Fills the grid down the columns, three to a column: the fifth sample (row = 4) goes to row
      // 1, column 1.
      grid->addWidget(radio, row % 3, row / 3);
      ++row;
      connect(radio, &QRadioButton::clicked, this, [this, &sample] { SampleChosen(sample); });
    }
    layout_->addLayout(grid);
    AddPrompt("Session type name:");
    name_ = AddDlgEdit(this, 111, kNameEditMax);
    layout_->addWidget(name_);
    layout_->addStretch();
  }

  void initializePage() override {
    std::vector<std::string> names;
    // Calling an empty std::function throws, so both name operations are tested first. Without a
    // list of names the samples all stay enabled.
    if (rec_.Names.ListSessTypeNames) {
      rec_.Names.ListSessTypeNames(names);
    }
    for (const TSample& sample : kSamples) {
      // A sample whose name is taken is greyed out, whatever its case: an existing "vacation care"
      // disables "Vacation Care". Typing the name by hand is caught in validatePage.
      const bool exists = std::any_of(names.begin(), names.end(), [&sample](const auto& name) {
        return SameName(name, sample.Name);
      });
      GetDlgItem(this, sample.Id)->setEnabled(!exists);
    }
  }

  // The name reaches the record here and nowhere else, once it is neither blank nor in use.
  // Returning false keeps the wizard on this page.
  bool validatePage() override {
    QString typed = name_->text().left(kNameReadMax).trimmed();
    if (typed.isEmpty()) {
      MessageBox(this, "No session name entered.", "Session Name Blank", MB_ICONWARNING);
      return false;
    }
    const std::string name = typed.toStdString();
    if (rec_.Names.NameExists && rec_.Names.NameExists(name)) {
      MsgBoxTextId(this, kMsgNameExists, Format(LoadStr(kNameExistsCaption), name), MB_ICONWARNING);
      return false;
    }
    rec_.Name = name;
    return true;
  }

 private:
  // Presets what the later pages show when they open. Editing the name afterwards leaves the
  // sample's times, funding and abbreviation in place, so a renamed "Vacation Care" still starts
  // at 7:30 AM with care type 3.
  void SampleChosen(const TSample& sample) {
    name_->setText(QString::fromUtf8(sample.Name));
    rec_.StartTime = MinutesToTime(sample.StartMinutes);
    rec_.EndTime = MinutesToTime(sample.EndMinutes);
    rec_.CareType = sample.CareType;
    rec_.AbbrevName = sample.Abbrev;
    rec_.CareTypeChosen = true;
  }

  QLineEdit* name_;
};

class TSessTimingsPage : public TWizardPage {
 public:
  explicit TSessTimingsPage(TWizardRec& rec) : TWizardPage(rec, "Timings for Session Type") {
    AddPrompt("Enter the standard start and finish times of these sessions:");
    auto* grid = new QGridLayout;
    start_ = AddTime(grid, 0, "Start time:", 105, rec_.StartTime, "Invalid Start Time");
    finish_ = AddTime(grid, 1, "Finish time:", 108, rec_.EndTime, "Invalid Finish Time");
    grid->setColumnStretch(3, 1);
    layout_->addLayout(grid);
    layout_->addStretch();
  }

  void initializePage() override {
    Show(start_, rec_.StartTime);
    Show(finish_, rec_.EndTime);
  }

  // A time typed and not yet read (Next pressed straight from its edit) is
  // read first.
  bool validatePage() override {
    // The && stops at the first time that fails, so the finish time is not read until the start
    // time is accepted.
    return ReadIfTyped(start_, rec_.StartTime, "Invalid Start Time") &&
           ReadIfTyped(finish_, rec_.EndTime, "Invalid Finish Time");
  }

 private:
  // The handlers keep a reference to the record's own time, so arrows and typing both change rec_
  // directly. The caption is the one ParseTimeText gets for this edit.
  QLineEdit* AddTime(QGridLayout* grid, int row, const char* prompt, int id, TDateTime& time,
                     const char* caption) {
    auto* label = new QLabel(QString::fromUtf8(prompt), this);
    label->setFont(QFont(QStringLiteral("MS Sans Serif"), 10, QFont::DemiBold));
    QLineEdit* edit = AddDlgEdit(this, id, kTimeReadMax);
    auto* arrows = new TUpDown(this);
    arrows->setObjectName(QStringLiteral("udn%1").arg(id));
    // The wrap at midnight is done in StepTime, so the control gets a range far too wide to run
    // out of steps.
    arrows->Min = INT_MIN / 2;
    arrows->Max = INT_MAX / 2;
    arrows->OnClick = [edit, &time](bool up) { StepTime(edit, time, up); };
    grid->addWidget(label, row, 0);
    grid->addWidget(edit, row, 1);
    grid->addWidget(arrows, row, 2);
    connect(edit, &QLineEdit::editingFinished, this,
            [this, edit, &time, caption] { ReadIfTyped(edit, time, caption); });
    return edit;
  }

  // Steps the edit's time (the typed one when it reads as a time, else the
  // one kept) by a quarter of an hour, round midnight.
  static void StepTime(QLineEdit* edit, TDateTime& time, bool up) {
    TimeTextProblem problem;
    TDateTime typed = 0;
    if (edit->isModified() &&
        ParseTimeText(edit->text().left(kTimeReadMax).toStdString(), typed, problem)) {
      time = typed;
    }
    // lround takes off the small error of the day fraction, which could otherwise lose a minute.
    const long minutes =
        std::lround(time * kMinutesPerDay) + (up ? kArrowMinutes : -kArrowMinutes);
    // In C++ the remainder of a negative number is negative, hence the added day. From 12:05 AM
    // down: 5 - 15 = -10, + 1440 = 1430, which is 11:50 PM. Up from there: 1445 % 1440 = 5, back
    // at 12:05 AM.
    time = MinutesToTime(
        static_cast<int>((minutes % kMinutesPerDay + kMinutesPerDay) % kMinutesPerDay));
    Show(edit, time);
  }

  static void Show(QLineEdit* edit, TDateTime time) {
    edit->setText(Text(TimeToText12(time)).trimmed());
    edit->setModified(false);
  }

  // The modified flag marks text the user typed. Show clears it, so a time written by the program
  // is not parsed back into the record. It is cleared before parsing so that a further
  // editingFinished does not read the same text twice.
  bool ReadIfTyped(QLineEdit* edit, TDateTime& time, const char* caption) {
    if (!edit->isModified()) {
      return true;
    }
    edit->setModified(false);
    return ParseTimeText(this, edit->text().left(kTimeReadMax).toStdString(), time, caption);
  }

  QLineEdit* start_;
  QLineEdit* finish_;
};

class TFundingPage : public TWizardPage {
 public:
  explicit TFundingPage(TWizardRec& rec) : TWizardPage(rec, "Child Care Benefit Funding") {
    AddPrompt("How are these sessions funded?");
    group_ = new QButtonGroup(this);
    for (const auto& button : kFundingButtons) {
      auto* radio = new QRadioButton(QString::fromUtf8(button.Caption), this);
      SetDlgItemId(radio, button.Id);
      group_->addButton(radio, button.CareType);
      layout_->addWidget(radio);
    }
    layout_->addStretch();
    connect(group_, &QButtonGroup::idClicked, this, [this](int careType) { Chosen(careType); });
  }

  // Offers the care types the chosen site has flags for; "Not funded" stays enabled throughout.
  // The site may have changed since the last visit, so this is worked out on each entry.
  void initializePage() override {
    const TLocationRec* site = rec_.Sites->FindByID(rec_.LocationID);
    for (uint8_t careType = 1; careType <= 3; ++careType) {
      const bool offered = site && site->CareTypes[careType] != 0;
      group_->button(careType)->setEnabled(offered);
      // A preset the site does not offer no longer counts as chosen. With the "After School Care"
      // sample and CareTypes[1] == 0, no button is checked and Next waits for the user's pick.
      if (!offered && rec_.CareType == careType) {
        rec_.CareTypeChosen = false;
      }
    }
    Uncheck();
    if (rec_.CareTypeChosen) {
      group_->button(rec_.CareType)->setChecked(true);
    }
  }

  bool isComplete() const override { return rec_.CareTypeChosen; }

 private:
  // Handles a click on a funding button. The choice is stored first and taken back if it is
  // refused.
  void Chosen(int careType) {
    rec_.CareType = static_cast<uint8_t>(careType);
    rec_.CareTypeChosen = true;
    // After school funding is refused for a session that ends in the early morning. A finish of
    // 9:00 AM is 540 / 1440 = 0.375 and is refused; 10:00 AM is 0.417 and passes. Next is switched
    // off before the box appears.
    if (careType == 1 && rec_.EndTime < kBeforeSchoolEnd) {
      rec_.CareTypeChosen = false;
      Uncheck();
      Q_EMIT completeChanged();
      MessageBox(this,
                 "Cannot set up Before School Care sessions\r\nagainst After School Care "
                 "funding.\r\n\r\nA separate BSC funding approval is needed.",
                 "Before School Funding Needed", MB_ICONWARNING);
      return;
    }
    Q_EMIT completeChanged();
  }

  // An exclusive QButtonGroup does not let its checked button be cleared, so exclusivity is lifted
  // for the loop and then put back.
  void Uncheck() {
    group_->setExclusive(false);
    for (QAbstractButton* button : group_->buttons()) {
      button->setChecked(false);
    }
    group_->setExclusive(true);
  }

  QButtonGroup* group_;
};

class TMaxAttendPage : public TWizardPage {
 public:
  explicit TMaxAttendPage(TWizardRec& rec)
      : TWizardPage(rec, "Maximum Attendees at Session (optional)") {
    AddPrompt("The most children who may attend one session (leave empty for no limit):");
    edit_ = AddDlgEdit(this, 105, kMaxAttendDigits);
    layout_->addWidget(edit_);
    layout_->addStretch();
  }

  void initializePage() override { edit_->setText(QString::number(rec_.MaxAttend)); }

  // ReadMaxAttend writes into the record; when it returns false the wizard stays on this page.
  bool validatePage() override { return ReadMaxAttend(this, edit_->text(), rec_.MaxAttend); }

 private:
  QLineEdit* edit_;
};

class TAbbrevNamePage : public TWizardPage {
 public:
  explicit TAbbrevNamePage(TWizardRec& rec) : TWizardPage(rec, "Abbreviated Session Name") {
    AddPrompt("A short name for the session type, used where space is tight:");
    edit_ = AddDlgEdit(this, 104, kAbbrevMax);
    layout_->addWidget(edit_);
    layout_->addStretch();
  }

  void initializePage() override { edit_->setText(Text(rec_.AbbrevName)); }

  // This is the last page, so QWizard runs this check when Finish is pressed, and a false result
  // keeps the wizard open.
  bool validatePage() override {
    const QString abbrev = edit_->text().trimmed().left(kAbbrevMax);
    if (abbrev.isEmpty()) {
      MessageBox(wizard(), "Abbreviation cannot be blank", "No Abbreviation Given", MB_ICONWARNING);
      return false;
    }
    rec_.AbbrevName = abbrev.toStdString();
    return true;
  }

 private:
  QLineEdit* edit_;
};

}  // namespace

TNewSessTypeWizard::TNewSessTypeWizard(QWidget* owner, TWizardRec& rec)
    : QWizard(owner), rec_(rec) {
  setObjectName(QStringLiteral("NewSessTypeWizard"));
  setWindowTitle(QStringLiteral("New Session Type"));
  setWizardStyle(QWizard::ClassicStyle);
  setOption(QWizard::HaveHelpButton);
  setOption(QWizard::NoBackButtonOnStartPage);
  // No page overrides nextId, so QWizard goes through the pages in ascending id and the enum's
  // order is the order shown. setPage takes ownership of the page.
  setPage(LOCATIONPAGE, new TLocationPage(rec_));
  setPage(SESSNAMEPAGE, new TSessNamePage(rec_));
  setPage(SESSTIMINGSPAGE, new TSessTimingsPage(rec_));
  setPage(FUNDINGPAGE, new TFundingPage(rec_));
  setPage(MAXATTENDPAGE, new TMaxAttendPage(rec_));
  setPage(ABBREVNAMEPAGE, new TAbbrevNamePage(rec_));
  const char* const pageNames[] = {"LOCATIONPAGE", "SESSNAMEPAGE",  "SESSTIMINGSPAGE",
                                   "FUNDINGPAGE",  "MAXATTENDPAGE", "ABBREVNAMEPAGE"};
  // The names are indexed by page id, so the array must follow the enum's order, which starts at
  // 0.
  for (int id = LOCATIONPAGE; id <= ABBREVNAMEPAGE; ++id) {
    page(id)->setObjectName(QString::fromLatin1(pageNames[id]));
  }
  setStartId(LOCATIONPAGE);
  connect(this, &QWizard::helpRequested, this, [this] { ShowHelpTopic(this, kHelpTopic); });
}

// restart must come first, as next does nothing without a current page. Stepping on with next,
// rather than changing the start id, puts the location page in the history that Back uses. The
// later exec does not restart a wizard that already has a current page.
void TNewSessTypeWizard::Start() {
  restart();
  if (!rec_.MultiSite) {
    next();
  }
}

int32_t RunNewSessTypeWizard(QWidget* owner, TVyDataModule& gateway, TSessTypeNames names) {
  // Declared before the wizard, and so destroyed after it, because the wizard and its pages hold
  // references to this record.
  TWizardRec rec;
  rec.Names = std::move(names);
  rec.Sites = LoadLocations(gateway);
  rec.MultiSite = rec.Sites->CountLocations(kSchoolAgeSites) > 1;
  if (!rec.MultiSite) {
    // With at most one suitable site there is nothing to choose, so the first one found is preset.
    // GetLocation returns null past the end, which stops the loop.
    for (int i = 0; const TLocationRec* site = rec.Sites->GetLocation(i); ++i) {
      if (site->SiteType == 1 || site->SiteType == 3) {
        rec.LocationID = site->LocationID;
        break;
      }
    }
  }
  TNewSessTypeWizard wizard(owner, rec);
  wizard.Start();
  if (wizard.exec() != QDialog::Accepted) {
    return 0;
  }
  TNewSessionTypeRec type;
  type.SessionType = rec.Name.substr(0, kRecordNameMax);
  type.AbbrevName = rec.AbbrevName;
  // The server record holds seconds after midnight: 3:30 PM is 0.645833 * 86400 = 55800. Rounding
  // matters because the fraction is seldom exact.
  type.StartTime = static_cast<int32_t>(std::lround(rec.StartTime * 86400));
  type.EndTime = static_cast<int32_t>(std::lround(rec.EndTime * 86400));
  // Set for a start after noon and for an end before noon. After School Care (3:30 PM to 6:00 PM)
  // gets true and false; Before School Care (7:00 AM to 9:00 AM) gets false and true.
  type.PrintStartTime = rec.StartTime > 0.5;
  type.PrintEndTime = rec.EndTime < 0.5;
  type.CareType = rec.CareType;
  type.LocationID = rec.LocationID;
  type.MaxAttend = rec.MaxAttend;
  // The wizard does not ask for age groups: its session types are for school-age children, so that
  // flag is on and the younger groups are off.
  type.Child02Incl = false;
  type.SchoolAgeIncl = true;
  type.Child2Only = false;
  type.Child3Up = false;
  return gateway.AddSessionType(type);
}

}  // namespace qb
