#pragma once

// Which lock guards a piece of data, and which lock a function needs held,
// written where clang's thread-safety analysis checks them (the clang build
// turns its findings into errors). Other compilers see nothing.
//
// The analysis follows one function at a time: a function whose caller
// must hold a lock says so with THREAD_REQUIRES, and a lock is seen held
// only when taken through a type it knows (ScopedLock of
// core/threads/annotated_mutex.h, not std::lock_guard).

#if defined(__clang__)
#define THREAD_ANNOTATION(x) __attribute__((x))
#else
#define THREAD_ANNOTATION(x)
#endif

#define THREAD_CAPABILITY(name) THREAD_ANNOTATION(capability(name))
#define THREAD_SCOPED_CAPABILITY THREAD_ANNOTATION(scoped_lockable)
#define THREAD_GUARDED_BY(lock) THREAD_ANNOTATION(guarded_by(lock))
#define THREAD_REQUIRES(...) THREAD_ANNOTATION(requires_capability(__VA_ARGS__))
#define THREAD_ACQUIRE(...) THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
#define THREAD_RELEASE(...) THREAD_ANNOTATION(release_capability(__VA_ARGS__))
#define THREAD_TRY_ACQUIRE(...) THREAD_ANNOTATION(try_acquire_capability(__VA_ARGS__))
