#pragma once
// Lets the events that are waiting run, from inside a long step on the program's one thread:
// the progress display's way of keeping the windows alive and Cancel pressable.
namespace tranzo {

class EventPump {
public:
    virtual void drain() = 0;

protected:
    ~EventPump() = default;
};

}  // namespace tranzo
