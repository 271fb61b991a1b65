#pragma once
// SIGINT and SIGTERM turned into a descriptor that every wait of the simulator
// polls: once a signal has come it stays readable, so each loop sees it.
class StopSignal {
public:
    StopSignal();
    ~StopSignal();
    StopSignal(const StopSignal&) = delete;
    StopSignal& operator=(const StopSignal&) = delete;

    bool Install(); // only one StopSignal may be installed in a process
    int Fd() const { return m_pipe[0]; }

private:
    int m_pipe[2] = {-1, -1};
};
