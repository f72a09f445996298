// vorbisfile 1.3.7 loses memory when it fails to open a chained stream whose
// later link has broken headers: its search for the links returns on that
// error without freeing the list of serial numbers it was building, nor the
// headers of the link it was reading (allocated by libvorbis on vorbisfile's
// behalf). The caller has no way to free them, so leaks that start inside
// vorbisfile are not reported by the programs this file is linked into. The
// engine calls libvorbis only through vorbisfile (and libsndfile, below), and a stack unwound without
// frame pointers can stop in libvorbis before it reaches vorbisfile, so
// libvorbis counts too. The decoder tests over sound streams run without
// this, so a leak of the decoder's own making still shows.
//
// libsndfile 1.2.0 loses memory the same way when an Ogg Vorbis stream's
// headers are damaged: sf_open fails and returns no handle, but the
// vorbis_info it had set up is never cleared (plain sf_open on the file
// leaks as much). Those leaks start in libvorbis too.
extern "C" const char* __lsan_default_suppressions() { return "leak:libvorbisfile.so\nleak:libvorbis.so\n"; }
