#pragma once
// Numbers of the messages windows post to each other. A number means
// something only for its target window, so the same value recurs below.

namespace qb {

constexpr unsigned WM_USER = 1024;

// Main form.
constexpr unsigned WM_RECONNECT = WM_USER + 1;          // check the server, log on again
constexpr unsigned WM_SELECTSERVICE = WM_USER + 2;      // service selection
constexpr unsigned WM_CUSTOMERPAGESHOWN = WM_USER + 3;  // WParam 1 shown, 0 left
constexpr unsigned WM_CLOSEPROGRAM = WM_USER + 100;     // close the main form

// Main menu form (WM_USER + 102 is unused there).
constexpr unsigned WM_DOWNLOADENDED = WM_USER + 101;  // WParam 0 failed, 1 complete, 2 stopped
constexpr unsigned WM_FREEFRAME = WM_USER + 103;      // LParam: the frame to deactivate and free
constexpr unsigned WM_OPENINVOICEBATCHES = WM_USER + 104;
constexpr unsigned WM_SERVERUPGRADEDOWNLOADED = WM_USER + 105;
constexpr unsigned WM_STARTDOWNLOAD = WM_USER + 106;

// Background worker's private window.
constexpr unsigned WM_WORKFEEDBACK = WM_USER + 1;  // WParam id, object: the value
constexpr unsigned WM_WORKWAITFEEDBACK = WM_USER + 2;
constexpr unsigned WM_WORKPROGRESS = WM_USER + 3;  // WParam percent
constexpr unsigned WM_WORKSIGNAL4 = WM_USER + 4;
constexpr unsigned WM_WORKSIGNAL5 = WM_USER + 5;
constexpr unsigned WM_WORKCOMPLETE = WM_USER + 6;  // WParam 1 cancelled

// Session child notes form.
constexpr unsigned WM_NOTETEXTLOADED = WM_USER + 1;
constexpr unsigned WM_NOTESLISTLOADED = WM_USER + 2;

// Sessions, bookings and extra-charges pages.
constexpr unsigned WM_SHOWERRORTEXT = WM_USER + 20;
constexpr unsigned WM_REFRESHCALENDAR = WM_USER + 21;
constexpr unsigned WM_SELECTSESSTYPE = WM_USER + 22;    // sessions: WParam SessTypeID
constexpr unsigned WM_RESELECTCHILD = WM_USER + 23;     // bookings page
constexpr unsigned WM_RESELECTSESSTYPE = WM_USER + 24;  // bookings page

// Attendance list page.
constexpr unsigned WM_ATTLISTERROR = WM_USER + 100;
constexpr unsigned WM_ATTLISTBOOKINGS = WM_USER + 101;  // objects: session, records
constexpr unsigned WM_ATTLISTREFRESH = WM_USER + 102;

// Permanent waiting list page.
constexpr unsigned WM_LOADERROR = WM_USER + 100;
constexpr unsigned WM_SHOWDETAILS = WM_USER + 101;  // object: the child's details
constexpr unsigned WM_SHOWLIST = WM_USER + 102;

// Fee estimator page.
constexpr unsigned WM_ESTERROR = WM_USER + 100;
constexpr unsigned WM_PERIODSLOADED = WM_USER + 101;  // WParam server date
constexpr unsigned WM_CHILDRENLOADED = WM_USER + 102;
constexpr unsigned WM_SHOWSESSIONS = WM_USER + 103;  // WParam period, LParam week index
constexpr unsigned WM_CHILDPARAMS = WM_USER + 104;   // objects: parameters, child record
constexpr unsigned WM_RECALCESTIMATE = WM_USER + 105;
constexpr unsigned WM_FILLWEEKS = WM_USER + 106;  // WParam period index, -1 none

// Session vacancies page.
constexpr unsigned WM_VACSERROR = WM_USER + 100;
constexpr unsigned WM_VACSWEEKS = WM_USER + 101;  // object: the weeks

// Customer page.
constexpr unsigned WM_ACCTHISTORY = WM_USER + 2;  // WParam ParentID, object: the history
constexpr unsigned WM_CUSTERROR = WM_USER + 3;
constexpr unsigned WM_SUMMARY = WM_USER + 4;         // WParam ParentID
constexpr unsigned WM_CHILDDETAILS = WM_USER + 5;    // WParam ChildID
constexpr unsigned WM_CHILDNOTES = WM_USER + 6;      // WParam ChildID
constexpr unsigned WM_CHILDLIST = WM_USER + 7;       // WParam ParentID
constexpr unsigned WM_CHILDLOCATIONS = WM_USER + 8;  // WParam ChildID
constexpr unsigned WM_EXTCHILDREN = WM_USER + 9;     // WParam ParentID
constexpr unsigned WM_ENROLTYPEREFUSED = WM_USER + 10;
constexpr unsigned WM_CHILDOTHERITEMS = WM_USER + 11;  // WParam ChildID
constexpr unsigned WM_PRESSNEW = WM_USER + 12;
constexpr unsigned WM_RELATIONSHIPTEXTS = WM_USER + 13;
constexpr unsigned WM_CHILDOPTIONS = WM_USER + 14;    // WParam ChildID
constexpr unsigned WM_CHILDDOCUMENTS = WM_USER + 15;  // WParam ChildID
constexpr unsigned WM_LOADDONE = WM_USER + 16;  // object: what to run once a worker's load ended

// Contact dialog.
constexpr unsigned WM_SAVEPENDING = WM_USER + 1;

// Payments page; bulk adjustments form.
constexpr unsigned WM_BATCHESLOADED = WM_USER + 110;
constexpr unsigned WM_PAYMENTSERROR = WM_USER + 111;
constexpr unsigned WM_SHOWPAYMENTS = WM_USER + 112;

// Invoice message editor; e-mail editor.
constexpr unsigned WM_SETFONTITEMHEIGHTS = WM_USER + 101;

// Progress form of invoicing and receipting runs, and the windows it notifies.
constexpr unsigned WM_INVOICINGENDED = WM_USER + 200;
constexpr unsigned WM_INVOICINGDONE = WM_USER + 201;  // to NotifyWnd; WParam 1 success
constexpr unsigned WM_RECEIPTINGENDED = WM_USER + 202;
constexpr unsigned WM_RECEIPTINGDONE = WM_USER + 203;   // to NotifyWnd; WParam 1 success
constexpr unsigned WM_RECEIPTSEMAILED = WM_USER + 205;  // to NotifyWnd; WParam 1 success

// CCMS tasks page.
constexpr unsigned WM_JOBLISTLOADED = WM_USER + 100;
constexpr unsigned WM_JOBLISTFAILED = WM_USER + 101;
constexpr unsigned WM_FOCUSFIRSTJOB = WM_USER + 107;

// Remittances form.
constexpr unsigned WM_REMITSLOADED = WM_USER + 100;
constexpr unsigned WM_REMITSFAILED = WM_USER + 101;
constexpr unsigned WM_REMITSRELAYOUT = WM_USER + 102;

// Update vacancies form.
constexpr unsigned WM_VACREPORTNOTFOUND = WM_USER + 1;
constexpr unsigned WM_VACTHREADFAILED = WM_USER + 3;
constexpr unsigned WM_VACREPORTLOADED = WM_USER + 4;  // object: the update
constexpr unsigned WM_VACSTATUSTEXT = WM_USER + 5;    // object: the status text

// E-mails page.
constexpr unsigned WM_EMAILSERROR = WM_USER + 100;
constexpr unsigned WM_EMAILGROUPS = WM_USER + 101;
constexpr unsigned WM_EMAILFAMILIES = WM_USER + 102;
constexpr unsigned WM_LOADMEMBERS = WM_USER + 103;
constexpr unsigned WM_SHOWMEMBERS = WM_USER + 104;
constexpr unsigned WM_SHOWEMAILS = WM_USER + 105;
constexpr unsigned WM_LOADEMAILDATA = WM_USER + 106;  // WParam EmailID
constexpr unsigned WM_SHOWEMAIL = WM_USER + 107;
constexpr unsigned WM_RECOUNT = WM_USER + 108;

}  // namespace qb
