#pragma once

#include <functional>

namespace Qel {

// Counts the stored rows the models make objects of while it lives and tells its callback each new
// count: a long open can show how far it got without the models knowing who asks. GUI thread only;
// watches nest, and only the innermost is told.
class ReadProgressWatch
{
public:
    explicit ReadProgressWatch(std::function<void(int rowsRead)> rowsRead);
    ~ReadProgressWatch();
    ReadProgressWatch(const ReadProgressWatch &) = delete;
    ReadProgressWatch &operator=(const ReadProgressWatch &) = delete;

    // The models call it for each object made of a stored row; free when nothing watches.
    static void noteRowRead();

private:
    std::function<void(int)> m_rowsRead;
    int m_rows = 0;
    ReadProgressWatch *m_outer;
};

} // namespace Qel
