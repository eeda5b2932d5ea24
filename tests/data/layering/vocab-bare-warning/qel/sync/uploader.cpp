namespace Qel {

void reportRefusal(int code)
{
    qCWarning(lcSync) << "refused with" << code;
    // The fault: a warning without its area's category.
    qWarning() << "refused with" << code;
}

} // namespace Qel
