/*
 * Keeps the simulated detector's registers as two hashes: cells, keyed by address, say which
 * storage slot, block, access mode and optional bit each address shows, and storage holds the
 * 16-bit values per slot. define, alias and bitAlias build the cells and create a zeroed slot when
 * one is missing. check, read and write are the master's view, honouring blocks, access modes and
 * bit views. The get and set helpers, with their 32-bit, float and text forms, work on whole
 * slots. restore, addresses and dumpText walk every cell.
 */
#include "register_file.h"

#include <algorithm>
#include <cstring>

namespace sim {

void RegisterFile::define(RegKind kind, quint8 page, quint16 reg, quint16 block, Access access)
{
    const quint32 key = addressKey(kind, page, reg);
    // Redefining an address replaces its cell, but an existing stored value is kept, not reset to
    // 0.
    m_cells.insert(key, Cell{key, block, access, -1});
    if (!m_storage.contains(key))
        m_storage.insert(key, 0);
}

void RegisterFile::alias(RegKind kind, quint8 page, quint16 reg, quint16 block,
                         const RegAddress &target, Access access)
{
    // A target that is itself a copy of other storage (an input register
    // mirroring a holding register) is followed to that storage, so that the
    // new cell shows what the target shows.
    const Cell *shown = cell(target.kind, target.page, target.reg);
    // Only one step is followed: a defined target gives its slot and its bit, so aliasing a bit
    // view is again a bit view. An undefined target uses its own key as the slot.
    const quint32 slot = shown ? shown->slot : addressKey(target.kind, target.page, target.reg);
    const qint8 bit = shown ? shown->bit : qint8(-1);
    m_cells.insert(addressKey(kind, page, reg), Cell{slot, block, access, bit});
    if (!m_storage.contains(slot))
        m_storage.insert(slot, 0);
}

void RegisterFile::bitAlias(RegKind kind, quint8 page, quint16 reg, quint16 block,
                            const RegAddress &target, int bit)
{
    // Unlike alias, the target is not followed: the bit is taken from the storage under the
    // target's own key, and the cell is always ReadWrite.
    const quint32 slot = addressKey(target.kind, target.page, target.reg);
    m_cells.insert(addressKey(kind, page, reg),
                   Cell{slot, block, Access::ReadWrite, qint8(bit)});
    if (!m_storage.contains(slot))
        m_storage.insert(slot, 0);
}

const RegisterFile::Cell *RegisterFile::cell(RegKind kind, quint8 page, quint16 reg) const
{
    // Needed because addressKey masks page and register: without this, page 0x1A would reach page
    // 0xA, and register 0x1001 would reach 0x001.
    if (reg > 0x0FFF || page > 0xF)
        return nullptr;
    auto it = m_cells.constFind(addressKey(kind, page, reg));
    return it == m_cells.constEnd() ? nullptr : &it.value();
}

quint8 RegisterFile::check(RegKind kind, quint8 page, quint16 reg, int count) const
{
    const Cell *first = cell(kind, page, reg);
    if (!first)
        return kIllegalDataAddress;
    // Only a missing first cell gives exception 2. For block 0x10-0x13, a request from 0x12 for 3
    // registers finds no cell at 0x14 and gives 3. A count of 0 or less passes when the first cell
    // exists.
    for (int i = 1; i < count; ++i) {
        const Cell *c = cell(kind, page, quint16(reg + i));
        if (!c || c->block != first->block)
            return kIllegalDataValue;
    }
    return 0;
}

quint16 RegisterFile::read(RegKind kind, quint8 page, quint16 reg) const
{
    const Cell *c = cell(kind, page, reg);
    if (!c || c->access == Access::Command)
        return 0;
    const quint16 v = m_storage.value(c->slot);
    // A bit view reads 0 or 1: slot 0x0005 with bit 2 reads 1.
    return c->bit >= 0 ? quint16((v >> c->bit) & 1u) : v;
}

const RegisterFile::Cell *RegisterFile::write(quint8 page, quint16 reg, quint16 value)
{
    const Cell *c = cell(RegKind::Holding, page, reg);
    // Returns the cell even when nothing is stored, so a caller can tell a ReadOnly or Command
    // cell from a missing address (nullptr).
    if (!c || c->access != Access::ReadWrite)
        return c;
    quint16 &v = m_storage[c->slot];
    if (c->bit >= 0) {
        const quint16 mask = quint16(1u << c->bit);
        // Any nonzero value sets the bit, so writing 2 to a bit cell sets it.
        v = value ? quint16(v | mask) : quint16(v & ~mask);
    } else {
        v = value;
    }
    return c;
}

quint16 RegisterFile::get(RegKind kind, quint8 page, quint16 reg) const
{
    const Cell *c = cell(kind, page, reg);
    // Gives the whole slot, even behind a bit or Command cell.
    return c ? m_storage.value(c->slot) : 0;
}

void RegisterFile::set(RegKind kind, quint8 page, quint16 reg, quint16 value)
{
    const Cell *c = cell(kind, page, reg);
    if (c)
        m_storage[c->slot] = value;
}

quint32 RegisterFile::get32(RegKind kind, quint8 page, quint16 reg) const
{
    // Low word first: 0x12345678 is 0x5678 at reg and 0x1234 at reg + 1.
    return quint32(get(kind, page, reg)) | (quint32(get(kind, page, quint16(reg + 1))) << 16);
}

void RegisterFile::set32(RegKind kind, quint8 page, quint16 reg, quint32 value)
{
    set(kind, page, reg, quint16(value & 0xFFFF));
    set(kind, page, quint16(reg + 1), quint16(value >> 16));
}

float RegisterFile::getFloat(RegKind kind, quint8 page, quint16 reg) const
{
    const quint32 bits = get32(kind, page, reg);
    float f;
    // memcpy copies the raw bits without converting the number.
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

void RegisterFile::setFloat(RegKind kind, quint8 page, quint16 reg, float value)
{
    quint32 bits;
    std::memcpy(&bits, &value, sizeof bits);
    set32(kind, page, reg, bits);
}

// Text registers carry two characters each, the first in the low byte.
QString RegisterFile::getText(quint8 page, quint16 reg, int registers) const
{
    QByteArray text;
    for (int i = 0; i < registers; ++i) {
        const quint16 v = get(RegKind::Holding, page, quint16(reg + i));
        text.append(char(v & 0xFF));
        text.append(char(v >> 8));
    }
    // Stops at the first NUL: registers 0x4241 and 0x0000 give "AB".
    const int zero = text.indexOf('\0');
    return QString::fromLatin1(zero < 0 ? text : text.left(zero));
}

void RegisterFile::setText(quint8 page, quint16 reg, int registers, const QByteArray &text)
{
    for (int i = 0; i < registers; ++i) {
        // Missing characters are padded with 0; text longer than two bytes per register is cut
        // off.
        const quint8 lo = 2 * i < text.size() ? quint8(text.at(2 * i)) : 0;
        const quint8 hi = 2 * i + 1 < text.size() ? quint8(text.at(2 * i + 1)) : 0;
        set(RegKind::Holding, page, quint16(reg + i), quint16(lo | (hi << 8)));
    }
}

void RegisterFile::restore(const QHash<quint32, quint16> &values, Access only)
{
    for (auto it = m_cells.constBegin(); it != m_cells.constEnd(); ++it) {
        const Cell &c = it.value();
        // Bit cells are skipped, because their slot is restored through the word cell that owns
        // it. Slots missing from the snapshot keep their value.
        if (c.access != only || c.bit >= 0)
            continue;
        auto v = values.constFind(c.slot);
        if (v != values.constEnd())
            m_storage[c.slot] = v.value();
    }
}

QVector<RegAddress> RegisterFile::addresses() const
{
    QVector<quint32> keys;
    keys.reserve(m_cells.size());
    for (auto it = m_cells.constBegin(); it != m_cells.constEnd(); ++it)
        keys.append(it.key());
    std::sort(keys.begin(), keys.end());
    QVector<RegAddress> out;
    out.reserve(keys.size());
    for (quint32 k : keys)
        out.append(RegAddress{RegKind(k >> 16), quint8((k >> 12) & 0xF), quint16(k & 0x0FFF)});
    return out;
}

QString RegisterFile::dumpText() const
{
    QString out;
    for (const RegAddress &a : addresses()) {
        // Values go through read(), so Command cells dump as 0000 and bit cells as 0000 or 0001.
        out += QStringLiteral("%1 %2 %3 %4\n")
                   .arg(QChar(char(a.kind)))
                   .arg(a.page, 1, 16)
                   .arg(a.reg, 4, 16, QLatin1Char('0'))
                   .arg(read(a.kind, a.page, a.reg), 4, 16, QLatin1Char('0'))
                   .toUpper();
    }
    return out;
}

} // namespace sim
