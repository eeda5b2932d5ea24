namespace Qel {

// Each fault a grid size or a message without its area, spelled another way.
constexpr int Bins = 8192 + 1;

void reportGrid(int bins)
{
    qDebug() << "grid of" << bins;
    QMessageLogger(__FILE__, __LINE__, Q_FUNC_INFO).warning() << "grid of" << bins;
}

} // namespace Qel
