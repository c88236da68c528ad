#pragma once

class QCalendarWidget;

namespace pixtora {

// Makes the calendar's month button forget that the pointer was over it when a pick
// from its month menu leaves the pointer elsewhere. While a menu holds the pointer the
// window system reports no leaving, so the button would stay drawn as hovered, a white
// button on the blue bar, until the pointer crossed it again.
void ForgetMonthButtonHoverAfterItsMenu(QCalendarWidget& calendar);

}  // namespace pixtora
