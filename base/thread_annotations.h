// Clang's thread-safety annotations, so that the compiler checks which mutex
// guards a field (-Wthread-safety in the clang build). Other compilers see
// nothing. Use base::Mutex and base::MutexLock (base/mutex.h) for guarded
// fields: the standard mutex carries no annotations.
#pragma once

#if defined(__clang__)
#define TOVIK_THREAD_ANNOTATION(x) __attribute__((x))
#else
#define TOVIK_THREAD_ANNOTATION(x)
#endif

#define CAPABILITY(x) TOVIK_THREAD_ANNOTATION(capability(x))
#define SCOPED_CAPABILITY TOVIK_THREAD_ANNOTATION(scoped_lockable)
#define GUARDED_BY(x) TOVIK_THREAD_ANNOTATION(guarded_by(x))
#define PT_GUARDED_BY(x) TOVIK_THREAD_ANNOTATION(pt_guarded_by(x))
#define ACQUIRE(...) TOVIK_THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
#define RELEASE(...) TOVIK_THREAD_ANNOTATION(release_capability(__VA_ARGS__))
#define REQUIRES(...) TOVIK_THREAD_ANNOTATION(requires_capability(__VA_ARGS__))
#define EXCLUDES(...) TOVIK_THREAD_ANNOTATION(locks_excluded(__VA_ARGS__))
#define NO_THREAD_SAFETY_ANALYSIS TOVIK_THREAD_ANNOTATION(no_thread_safety_analysis)
