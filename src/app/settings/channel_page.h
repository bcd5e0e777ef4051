// A settings page of one channel (the sensor settings, the unit settings and
// the production page): the channel shown, read and written through
// ChannelSettings with the unit factors of the page's last redraw, and the
// flag that tells a redraw from an entry of the technician.
//
// A value typed in the displayed unit goes to the channel held to the box's
// entry range; when the channel's field cannot hold it either, the box shows
// what was stored. Showing that is a redraw, not an entry.
#pragma once

#include "channel_settings.h"
#include "command.h"
#include "embedded_page.h"
#include "shown_range.h"

#include <QDoubleSpinBox>
#include <QScopedValueRollback>

class ChannelPage : public EmbeddedPage
{
public:
    ChannelPage(QWidget *parent, unsigned short channel)
        : EmbeddedPage(parent), channel(channel), settings(Command::instance(), channel)
    {
    }

protected:
    // Takes `channel`, with the unit factors its record gives now, for the
    // redraw that follows; false (and nothing taken) beyond the records.
    bool showChannel(unsigned short shown)
    {
        if (shown > 9)
            return false;
        channel = shown;
        settings = ChannelSettings(Command::instance(), shown);
        return true;
    }
    // A record layout the page can edit.
    bool layoutKnown() const { return settings.valid(); }

    void storeValue(ChannelSettings::Value which, QDoubleSpinBox *box, double value)
    {
        if (!updating && layoutKnown())
            showStored(box, settings.setValue(which, ShownRange::entered(box, value)));
    }
    // Alarm threshold 1..3; its direction stays.
    void storeThreshold(int number, QDoubleSpinBox *box, double value)
    {
        if (!updating && layoutKnown())
            showStored(box, settings.setThreshold(number, ShownRange::entered(box, value)));
    }
    void showStored(QDoubleSpinBox *box, const ChannelSettings::Stored &stored)
    {
        if (stored.clamped)
            showQuietly(box, stored.shows);
    }
    // Shows `value` without taking it for an entry.
    template <typename Box, typename Value>
    void showQuietly(Box *box, Value value)
    {
        const QScopedValueRollback<bool> redraw(updating, true);
        box->setValue(value);
    }

    quint16 channel;
    ChannelSettings settings;
    bool updating = false; // set while the page redraws
};
