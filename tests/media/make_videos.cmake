# Makes the short videos the media tests play, with ffmpeg, into OUT (a CTest fixture).
#   cmake -DFFMPEG=/usr/bin/ffmpeg -DOUT=folder -P make_videos.cmake
# Each is three seconds of testsrc2 (a moving test picture) with a sine tone.
file(MAKE_DIRECTORY ${OUT})

function(make_video name rate seconds)
  cmake_parse_arguments(PARSE_ARGV 3 arg "" "" "ARGS")
  execute_process(
    COMMAND ${FFMPEG} -hide_banner -loglevel error -nostdin -y
      -f lavfi -i testsrc2=size=320x240:rate=${rate}:duration=${seconds}
      -f lavfi -i sine=frequency=440:sample_rate=48000:duration=${seconds}
      ${arg_ARGS} ${OUT}/${name}
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "ffmpeg could not make ${name}")
  endif()
endfunction()

set(h264 -c:v libx264 -preset ultrafast -pix_fmt yuv420p -g 12 -c:a aac -b:a 64k)
make_video(pal25.mov 25 3 ARGS ${h264} -timecode 10:00:00:00 -metadata:s:v reel_name=A001)
make_video(ntsc2997df.mov 30000/1001 3 ARGS ${h264} -timecode 01:00:00\;00
  -metadata:s:v "reel_name=Кассета 2")
make_video(film23976.mxf 24000/1001 3 ARGS -c:v mpeg2video -q:v 4 -g 12 -c:a pcm_s16le
  -timecode 02:00:00:00 -metadata reel_name=MXF7)
make_video(tape50.mov 50 2 ARGS ${h264} -timecode 00:59:59:00 -movflags use_metadata_tags
  -metadata tape_name=TAPE9)
# Long enough to log a clip of a few seconds from a tenth of a second in.
make_video(log25.mov 25 5 ARGS ${h264} -timecode 10:00:00:00 -metadata:s:v reel_name=A001)
make_video(log2997df.mov 30000/1001 5 ARGS ${h264} -timecode 01:00:00\;00
  -metadata:s:v "reel_name=Кассета 2")
make_video(notimecode.mp4 25 2 ARGS ${h264})
make_video(rate15.mp4 15 2 ARGS ${h264} -timecode 00:00:10:00)

# Sound alone, and text under a video's name: no video in either.
execute_process(
  COMMAND ${FFMPEG} -hide_banner -loglevel error -nostdin -y
    -f lavfi -i sine=frequency=440:sample_rate=48000:duration=1 ${OUT}/tone.wav
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ffmpeg could not make tone.wav")
endif()
file(WRITE ${OUT}/text.mov "Это не видео, а текст.\nReel, Name, In, Out\n")

# The 25 fps file cut to its first third: the index at its end is gone.
file(READ ${OUT}/pal25.mov whole HEX)
string(LENGTH "${whole}" digits)
math(EXPR third "${digits} / 6 * 2")
string(SUBSTRING "${whole}" 0 ${third} head)
file(WRITE ${OUT}/truncated.hex "${head}")
execute_process(COMMAND xxd -r -p ${OUT}/truncated.hex ${OUT}/truncated.mov RESULT_VARIABLE status)
file(REMOVE ${OUT}/truncated.hex)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "could not cut truncated.mov")
endif()
