#pragma once
// The day boxes of the year calendar pages: one object per weekday shown,
// holding its date, selection state, colours and what the page's loads found
// for that day. Colours are 0xBBGGRR.

#include <cstdint>

namespace qb {

class TCalendarBox;

using TColor = uint32_t;
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;

struct TBox {
  virtual ~TBox() = default;

  int32_t Date = 0;
  // The page's verdict for this day; false until first computed.
  bool CanSelect = false;
  bool Selected = false;
  int32_t Column = 0;  // 0 Monday .. 4 Friday
  TCalendarBox* CalBox = nullptr;
  TColor BackColor = clWhite;
  TColor TextColor = clBlack;
  TColor FrameColor = 0;
};

// A day of the sessions and bookings pages.
struct TBookingBox : TBox {
  bool HasSession = false;
  // Set by the bookings page: the chosen child is booked or waiting that day.
  bool Booked = false;
  int32_t BookedCount = 0;  // bookings of Status 1
  uint8_t BkgType = 0;      // bookings page: 0 waiting, 1 permanent, 2 casual
  bool HasWaiting = false;
  int16_t MaxAttend = 0;
  int16_t Places = 0;
  int16_t AddedCount = 0;  // the bookings page's own counter
  bool FundingReached = false;
};

// A day of the extra-charges page.
struct TExtChgsBox : TBookingBox {
  // The child has an extra charge of the session type that day (of the
  // chosen charge type when one is chosen).
  bool HasExtraCharge = false;
};

// A day of the sessions page.
struct TSessionBox : TBookingBox {
  bool InTerm = false;
  bool InBreak = false;
  bool InPeriod = false;
  bool IsPubHol = false;
};

}  // namespace qb
