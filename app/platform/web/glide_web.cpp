#include "glide.h"

#include <QTimer>

namespace {

// Its own meta-object lets findChildren tell a glide from any other timer
// of its owner.
class Glide : public QTimer
{
    Q_OBJECT

public:
    Glide(QObject *owner, std::function<bool()> advance)
        : QTimer(owner)
        , m_advance(std::move(advance))
    {
        connect(this, &QTimer::timeout, this, &Glide::step);
    }

    void step()
    {
        if (!m_advance())
            end();
    }

    void finish()
    {
        while (m_advance()) {
        }
        end();
    }

    bool running() const { return isActive(); }

private:
    void end()
    {
        stop();
        deleteLater();
    }

    std::function<bool()> m_advance;
};

} // namespace

void glide(QObject *owner, int pauseMs, std::function<bool()> advance)
{
    finishGlide(owner);
    if (!advance())
        return;
    auto *timer = new Glide(owner, std::move(advance));
    timer->start(pauseMs);
}

void finishGlide(QObject *owner)
{
    for (Glide *running : owner->findChildren<Glide *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (running->running())
            running->finish();
    }
}

#include "glide_web.moc"
