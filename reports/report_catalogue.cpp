/*
 * Holds the tree of reports as one flat constant table and hands out a read-only view of it. Row
 * order and depth together carry the nesting, so a reader walks from front to back and keeps the
 * latest node of each shallower level as a possible parent. The state number links a row to the
 * code that runs its report: 39, 44 and 45, for example, are the numbers under which the
 * accountants' launchers register themselves.
 */
#include "reports/report_catalogue.h"

namespace qb {

namespace {

// Each state from 1 to 46 stands on exactly one row, so a new report needs a new number and a
// higher kLastReportState. Moving a row keeps its number but can change its parent: state 43 at
// depth 2 hangs under state 25 just before it, so a report node can have children as well as a
// group. Remittances Reports at depth 1 takes the five depth 2 rows after it, until Enrolment
// Advances at depth 1 ends the run.
constexpr TReportNode kCatalogue[] = {
    {0, "Booking Statistics", kGroupState},
    {1, "Session Utilisation - shows booking totals and available places (period prompted for)", 7},
    {1, "Weekly Attendance Summary", 17},
    {1, "Weekly Bookings Summary - includes Absence counts etc.", 28},
    {1, "Absence Counts (date range prompted)", 31},
    {1, "Children at Sessions - lists which children attended each session type over given period",
     23},
    {1, "Children Booked in Week - weekly listing of children at sessions", 25},
    {2, "Children Booked in Week including child's Class (Grade)", 43},
    {1, "Hours of Care - total sessions, bookings, hours over selected period (includes absences)",
     26},
    {0, "Child & Family Listings", kGroupState},
    {1, "Child Contact Details (and medical notes) - all active children", 4},
    {1, "All active children's names", 9},
    {1, "Family Details (regd families) - for checking against Registration Forms.", 10},
    {1, "Birthdays", 14},
    {1, "Child Dates of Birth - includes Age and Child CRNs", 19},
    {1, "Child Group, or Other Child Item (Child item-type prompted for)", 38},
    {1, "Medical Conditions (Child Notes flagged as Medical)", 21},
    {1, "Priority Notes (Child Notes flagged as Priority)", 29},
    {1, "Children Checklist Item (Item required for report prompted for)", 40},
    {0, "Child Care Benefit / CCMS", kGroupState},
    {1, "Remittances Reports", kGroupState},
    {2, "Remittances Report - prompts for Clearing Number", 30},
    {2, "ISS Case Claim Payments (date range prompted for)", 33},
    {2, "Service Level SCCB (date range prompted for)", 34},
    {2, "Sustainability Assistance (date range prompted)", 36},
    {2, "Remittances Summary - totals as shown on RCTI's (date range prompted)", 37},
    {1, "Enrolment Advances", kGroupState},
    {2, "Enrolments Advances outstanding/unacquitted as at Date (date prompted for)", 39},
    {1, "4-weekly CCB Statements", 11},
    {1, "Fees and CCB - lists weekly attendance records for nominated week", 12},
    {1, "Formal Enrolments (Active) - includes enrolment advance amounts", 27},
    {1, "Informal Enrolments - parent/child CRNs needed else full fee charged", 24},
    {1, "Incomplete Enrolments - lists enrolments with missing Dates of Birth", 15},
    {1, "Unpaid Fee Reductions as at Date (date prompted for)", 44},
    {0, "Financial", kGroupState},
    {1, "Accountants Report (accounting period prompted for)", 45},
    {1, "Adjustments Listing (date range required)", 22},
    {1, "Balances and Fee Collection", 8},
    {1, "Bookings Income - shows weekly Fees & CCB returned from CCMS (date range prompted)", 1},
    {1, "Cancelled Receipts", 32},
    {1, "Current Debt - including Estimates (week ending date for estimates prompted for)", 16},
    {1, "Debt List - shows amount owing each customer. (Customers owing nothing omitted.)", 2},
    {1, "Debt Reconciliation - shows change of debt position over period", 18},
    {1, "Extra Charges (date range prompted)", 20},
    {1, "Forward Estimates on Invoice Batch (Close Date prompted for)", 46},
    {1, "Invoice Issues - listing with daily totals.", 6},
    {1,
     "Payments Entered - lists payments entered over date range. Reconciles against Date Paid "
     "based report.",
     42},
    {1, "Payments Received - based on Date Paid field entered by user (date range required)", 5},
    {1, "Payment Batches Summary (date range prompted)", 41},
    {1, "Payments Allocation - shows split-up of types of care paid for", 13},
    {1, "Registered Carer Receipts (date range prompted)", 35},
    {1, "Sessional Income - shows gross fees for bookings by week. (date range prompted)", 3},
};

}  // namespace

// The span takes its length from the array, so added rows need no change here. The array has
// static storage, so the view stays valid for the whole run of the program.
std::span<const TReportNode> ReportCatalogue() {
  return kCatalogue;
}

}  // namespace qb
