/*
 * Keeps the innermost live watch in one plain pointer; each watch puts its predecessor back when
 * it ends, so watches must end in reverse order.
 */
#include "qel/store/readprogress.h"

#include <utility>

namespace Qel {

namespace {

ReadProgressWatch *current = nullptr;

} // namespace

ReadProgressWatch::ReadProgressWatch(std::function<void(int rowsRead)> rowsRead)
    : m_rowsRead(std::move(rowsRead)), m_outer(current)
{
    current = this;
}

ReadProgressWatch::~ReadProgressWatch()
{
    current = m_outer;
}

void ReadProgressWatch::noteRowRead()
{
    if (!current)
        return;
    ++current->m_rows;
    if (current->m_rowsRead)
        current->m_rowsRead(current->m_rows);
}

} // namespace Qel
