#pragma once

class MainFrame;

/** A hidden measuring hook for the whole-process benchmarks in bench/. With PERAM_BENCH_FRAMES=N
    in the environment the program counts N frames after its first one (which compiles the
    model's GL objects), writes the frame rate and the CPU time per frame to standard error and
    closes its window; PERAM_BENCH_NOCAP=1 switches the frame cap off. Without them nothing
    changes. */
class FrameBenchmark
{
public:
    static void installFromEnvironment(MainFrame* frame);
};
